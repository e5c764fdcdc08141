import QtQuick
import Kelvora

// A fully rounded label: the colour faint behind the text, the text in the colour.
Rectangle {
    id: pill
    property string text
    property color tone: Theme.accent
    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 6
    radius: height / 2
    color: Qt.rgba(tone.r, tone.g, tone.b, 0.12)

    Text {
        id: label
        anchors.centerIn: parent
        // In a narrow place the text shrinks a little before it is cut.
        width: Math.min(implicitWidth, pill.width - 12)
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 9
        elide: Text.ElideRight
        textFormat: Text.PlainText
        text: pill.text
        color: pill.tone
        font.family: Theme.fontFamily
        font.pixelSize: 11
        font.bold: true
    }
}

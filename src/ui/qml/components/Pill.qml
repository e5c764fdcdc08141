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
        text: pill.text
        color: pill.tone
        font.family: Theme.fontFamily
        font.pixelSize: 11
        font.bold: true
    }
}

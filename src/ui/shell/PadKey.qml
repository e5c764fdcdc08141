import QtQuick
import Kelvora

// A key of the PIN pad: outlined, or filled with the accent.
Rectangle {
    id: key
    property string text
    property bool accent: false
    signal clicked()
    width: 76
    height: 64
    radius: Theme.buttonRadius
    opacity: enabled ? 1 : 0.45
    color: accent ? (area.pressed ? Qt.darker(Theme.accent, 1.1) : Theme.accent)
                  : (area.pressed ? Theme.tint : Theme.white)
    border.width: accent ? 0 : 1
    border.color: Theme.line

    Text {
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: key.text
        color: key.accent ? Theme.white : Theme.ink
        font.family: Theme.fontFamily
        font.pixelSize: key.accent ? 16 : 22
        font.bold: key.accent
    }
    MouseArea { id: area; anchors.fill: parent; onClicked: key.clicked() }
}

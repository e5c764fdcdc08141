import QtQuick
import Kelvora
import QtQuick.Controls.Basic

// The outlined button: white with a line-coloured border.
Button {
    id: button
    implicitHeight: 48
    font.family: Theme.fontFamily
    font.pixelSize: 15
    contentItem: Text {
        text: button.text
        font: button.font
        color: button.enabled ? Theme.ink : Theme.muted
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        radius: Theme.buttonRadius
        color: button.down ? Theme.tint : Theme.white
        border.color: Theme.line
        border.width: 1
    }
}

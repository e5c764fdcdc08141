import QtQuick
import Kelvora
import QtQuick.Controls.Basic

// The filled accent button.
Button {
    id: button
    property color tone: Theme.accent
    implicitHeight: 48
    font.family: Theme.fontFamily
    font.pixelSize: 15
    font.bold: true
    contentItem: Text {
        text: button.text
        font: button.font
        color: Theme.white
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        radius: Theme.buttonRadius
        color: button.enabled ? (button.down ? Qt.darker(button.tone, 1.1) : button.tone) : Qt.lighter(button.tone, 1.6)
    }
}

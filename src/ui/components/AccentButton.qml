import QtQuick
import Kelvora
import QtQuick.Controls.Basic

// The filled accent button.
Button {
    id: button
    property color tone: Theme.accent
    implicitHeight: 48
    // Enter presses the focused button, as Space does.
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    font.family: Theme.fontFamily
    font.pixelSize: 15
    font.bold: true
    contentItem: Text {
        text: button.text
        font: button.font
        color: button.enabled ? Theme.white : Theme.muted
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }
    background: Rectangle {
        radius: Theme.buttonRadius
        // A disabled button is washed out, never brighter than an enabled one.
        color: button.enabled ? (button.down ? Qt.darker(button.tone, 1.1) : button.tone) : Theme.line
        FocusRing { target: button }
    }
}

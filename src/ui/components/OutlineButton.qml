import QtQuick
import Kelvora
import QtQuick.Controls.Basic

// The outlined button: white with a line-coloured border.
Button {
    id: button
    implicitHeight: 48
    // Enter presses the focused button, as Space does.
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    font.family: Theme.fontFamily
    font.pixelSize: 15
    contentItem: Text {
        text: button.text
        font: button.font
        color: button.enabled ? Theme.ink : Theme.muted
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        // A long label takes a second line where the button is tall enough for one.
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }
    background: Rectangle {
        radius: Theme.buttonRadius
        color: button.down ? Theme.tint : Theme.white
        border.color: Theme.line
        border.width: 1
        FocusRing { target: button }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Kelvora

// A small round button with one icon and a tooltip.
ToolButton {
    id: button
    property string iconName
    property color tone: Theme.ink
    property string tip
    width: 40; height: 40
    // Enter presses the focused button, as Space does.
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    ToolTip.visible: hovered && tip.length > 0
    ToolTip.text: tip
    ToolTip.delay: 400
    contentItem: Icon { name: button.iconName; color: button.tone }
    background: Rectangle {
        radius: 12
        color: button.down ? Theme.tint : button.hovered ? Theme.page : "transparent"
        FocusRing { target: button }
    }
}

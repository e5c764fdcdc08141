import QtQuick
import QtQuick.Controls.Basic
import Kelvora

// An on/off switch in the theme's colours, without a text of its own.
Switch {
    id: control
    padding: 4
    implicitWidth: implicitIndicatorWidth + leftPadding + rightPadding
    implicitHeight: implicitIndicatorHeight + topPadding + bottomPadding
    indicator: Rectangle {
        implicitWidth: 46
        implicitHeight: 28
        x: control.leftPadding
        y: (control.height - height) / 2
        radius: height / 2
        color: control.checked ? Theme.green : Theme.line
        Rectangle {
            width: 22; height: 22; radius: 11
            y: 3
            x: control.checked ? parent.width - width - 3 : 3
            color: Theme.white
            Behavior on x { NumberAnimation { duration: 120 } }
        }
        FocusRing { target: control }
    }
    contentItem: Item {}
}

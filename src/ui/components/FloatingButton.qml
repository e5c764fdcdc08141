import QtQuick
import Kelvora

// The round-ended button floating at the bottom right of a list, with a plus sign.
AccentButton {
    id: button
    property string iconName: "plus"
    anchors.right: parent.right
    anchors.bottom: parent.bottom
    anchors.margins: 20
    implicitHeight: 52
    width: implicitContentWidth + 64
    leftPadding: 44
    rightPadding: 20
    background: Rectangle {
        radius: height / 2
        color: button.down ? Qt.darker(Theme.accent, 1.1) : Theme.accent
        Rectangle {
            z: -1
            anchors.fill: parent
            anchors.topMargin: 4
            anchors.bottomMargin: -4
            radius: height / 2
            color: Theme.ink
            opacity: 0.12
        }
    }
    Icon { x: 16; width: 20; height: 20; anchors.verticalCenter: parent.verticalCenter; name: button.iconName; color: Theme.white }
}

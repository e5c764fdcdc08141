import QtQuick
import Kelvora

// The ring around whatever has the keyboard, drawn over its parent. Controls show it only for
// focus reached by the keyboard; plain items whenever they have the keys.
Rectangle {
    property Item target: parent
    // A further condition, for one ring among several items sharing a target.
    property bool also: true
    readonly property bool shown: also && target && (target.visualFocus !== undefined ? target.visualFocus : target.activeFocus)
    objectName: shown ? "focusRing" : ""
    anchors.fill: parent
    anchors.margins: -3
    radius: (parent && parent.radius !== undefined ? parent.radius : 0) + 3
    color: "transparent"
    border.color: Theme.focusRing
    border.width: 2
    visible: shown
    z: 100
}

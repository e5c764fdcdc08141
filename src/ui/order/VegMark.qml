import QtQuick
import Kelvora

// The square veg mark: green for a vegetarian dish, red otherwise.
Rectangle {
    property bool veg
    width: 12; height: 12
    color: "transparent"
    border.width: 1.5
    border.color: veg ? Theme.green : Theme.red
    Rectangle {
        anchors.centerIn: parent
        width: 5; height: 5; radius: 2.5
        color: parent.border.color
    }
}

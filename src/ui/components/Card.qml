import QtQuick
import Kelvora

// The card decoration every screen uses: a rounded box with two soft ink shadows.
Item {
    id: card
    property color color: Theme.white
    property real radius: Theme.cardRadius
    default property alias content: inner.data

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 6
        radius: card.radius
        color: Qt.rgba(0.17, 0.13, 0.09, 0.05)
        scale: 0.98
    }
    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 1
        radius: card.radius
        color: Qt.rgba(0.17, 0.13, 0.09, 0.04)
    }
    Rectangle {
        id: inner
        anchors.fill: parent
        anchors.bottomMargin: 1
        radius: card.radius
        color: card.color
    }
}

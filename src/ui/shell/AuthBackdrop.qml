import QtQuick
import Kelvora

// The warm sign-in background: a light diagonal gradient and three floating peach circles.
Rectangle {
    id: backdrop
    clip: true
    color: Theme.backdrop

    // A gradient square turned 45 degrees, large enough to cover the window: top left to
    // bottom right.
    Rectangle {
        width: Math.hypot(backdrop.width, backdrop.height)
        height: width
        anchors.centerIn: parent
        rotation: -45
        gradient: Gradient {
            GradientStop { position: 0; color: Theme.warmHeader }
            GradientStop { position: 1; color: Theme.backdropLow }
        }
    }

    component Bubble: Rectangle {
        id: bubble
        property real phase: 0
        property real baseY: 0
        property real lift: 0
        width: size; height: size; radius: size / 2
        property int size: 100
        color: Qt.rgba(1, 0.79, 0.66, 0.35)
        y: baseY - lift
        SequentialAnimation on lift {
            loops: Animation.Infinite
            PauseAnimation { duration: bubble.phase * 8000 }
            NumberAnimation { from: 0; to: 18; duration: 8000; easing.type: Easing.InOutSine }
            NumberAnimation { from: 18; to: 0; duration: 8000; easing.type: Easing.InOutSine }
        }
    }

    Bubble { size: 200; x: backdrop.width - 150; baseY: -60; phase: 0 }
    Bubble { size: 130; x: -40; baseY: backdrop.height - 110; phase: 0.5 }
    Bubble { size: 70; x: backdrop.width * 0.12; baseY: backdrop.height * 0.14; phase: 0.25 }
}

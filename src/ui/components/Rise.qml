import QtQuick
import Kelvora

// The entrance of its content: after the delay it fades in and slides up 14 over 700 ms,
// easing out. It plays once, when first shown.
Item {
    id: rise
    property int delay: 0
    default property alias content: holder.data
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        width: parent.width
        height: parent.height
        opacity: 0
        y: 14
    }

    SequentialAnimation {
        running: true
        PauseAnimation { duration: rise.delay }
        ParallelAnimation {
            NumberAnimation { target: holder; property: "opacity"; to: 1; duration: 700; easing.type: Easing.OutCubic }
            NumberAnimation { target: holder; property: "y"; to: 0; duration: 700; easing.type: Easing.OutCubic }
        }
    }
}

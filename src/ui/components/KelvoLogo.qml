import QtQuick
import Kelvora

// The brand mark; when animated its sparkle turns once every six seconds.
KelvoLogoPainter {
    id: logo
    property int size: 64
    property bool animate: false
    width: size
    height: size

    NumberAnimation on angle {
        running: logo.animate
        from: 0
        to: 2 * Math.PI
        duration: 6000
        loops: Animation.Infinite
    }
}

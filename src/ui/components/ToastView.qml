import QtQuick
import QtQuick.Controls
import Kelvora

// Shows the window's toasts at the bottom; a new toast replaces the one on screen. It lives in
// the controls' overlay, above every dialog and sheet.
Rectangle {
    id: toast
    objectName: "toast"
    parent: Overlay.overlay
    property string text
    anchors.horizontalCenter: parent.horizontalCenter
    anchors.bottom: parent.bottom
    anchors.bottomMargin: 96
    width: Math.min(label.implicitWidth + 40, parent.width - 32)
    height: label.implicitHeight + 24
    radius: 14
    color: Theme.ink
    opacity: 0
    visible: opacity > 0
    z: 1000

    Text {
        id: label
        anchors.centerIn: parent
        width: parent.width - 40
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: toast.text
        color: Theme.white
        font.family: Theme.fontFamily
        font.pixelSize: 14
    }
    function show(text, durationMs) {
        toast.text = text
        toast.opacity = 1
        hide.interval = durationMs
        hide.restart()
    }
    Behavior on opacity { NumberAnimation { duration: 150 } }
    Timer { id: hide; onTriggered: toast.opacity = 0 }
    Connections {
        target: Toasts
        function onShown(text, durationMs) { toast.show(text, durationMs) }
    }
}

import QtQuick
import Kelvora
import QtQuick.Controls
import QtQuick.Controls.Basic

// A white dialog with a title, the caller's content and a red error line under it.
Popup {
    id: dialog
    property string title
    property string error
    default property alias content: body.data
    modal: true
    focus: true
    anchors.centerIn: Overlay.overlay
    width: 360
    padding: 22
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle { radius: Theme.dialogRadius; color: Theme.white }
    Overlay.modal: Rectangle { color: Qt.rgba(0.17, 0.13, 0.09, 0.35) }

    contentItem: Column {
        spacing: 14
        Text {
            text: dialog.title
            color: Theme.ink
            font.family: Theme.fontFamily
            font.pixelSize: 20
            font.bold: true
        }
        Column {
            id: body
            width: parent.width
            spacing: 10
        }
        Text {
            visible: dialog.error.length > 0
            width: parent.width
            wrapMode: Text.Wrap
            text: dialog.error
            color: Theme.red
            font.family: Theme.fontFamily
            font.pixelSize: 13
        }
    }
}

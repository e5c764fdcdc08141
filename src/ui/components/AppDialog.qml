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

    // The dialog's buttons, under the error line so that a refusal is read before them.
    property alias actions: actionSlot.data
    // The button Enter presses when the keys are on no field that takes Enter itself.
    property Item acceptButton: null

    // A focus scope, so that the keys stay inside while the dialog is open.
    contentItem: FocusScope {
        implicitWidth: column.implicitWidth
        implicitHeight: column.implicitHeight
        focus: true
        Keys.onReturnPressed: (event) => dialog.pressAccept(event)
        Keys.onEnterPressed: (event) => dialog.pressAccept(event)
        Column {
            id: column
            width: parent.width
            spacing: 14
            Text {
                objectName: "dialogTitle"
                text: dialog.title
                width: parent.width
                // A title that asks a question is read whole: up to two lines.
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                textFormat: Text.PlainText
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
                objectName: "dialogError"
                visible: dialog.error.length > 0
                width: parent.width
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: dialog.error
                color: Theme.red
                font.family: Theme.fontFamily
                font.pixelSize: 13
            }
            Item {
                id: actionSlot
                width: parent.width
                height: childrenRect.height
                visible: children.length > 0
            }
        }
    }
    function pressAccept(event) {
        event.accepted = acceptButton !== null && acceptButton.visible && acceptButton.enabled
        if (event.accepted)
            acceptButton.clicked()
    }
}

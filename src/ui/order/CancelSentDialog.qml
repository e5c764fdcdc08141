import QtQuick
import QtQuick.Controls.Basic
import Kelvora

// Taking off an item the kitchen already has: only a manager, with their own PIN.
AppDialog {
    id: dialog
    property alias controller: cancel
    signal done(string message)
    title: "Cancel item sent to kitchen"
    width: 400
    error: cancel.error

    CancelSentController {
        id: cancel
        printing: Printing
        onFinished: (message) => { dialog.close(); dialog.done(message) }
    }

    function openFor(place, key) {
        cancel.place = place
        cancel.key = key
        cancel.reset()
        pin.text = ""
        open()
        pin.forceActiveFocus()
    }

    Text {
        textFormat: Text.PlainText
        width: parent.width
        wrapMode: Text.Wrap
        text: "This item is already with the kitchen. Only a manager can cancel it, with their own PIN. A CANCELLED KOT will print."
        color: Theme.ink
        font.family: Theme.fontFamily
        font.pixelSize: 14
    }
    AppField {
        id: pin
        objectName: "pinField"
        width: parent.width
        placeholderText: "Your PIN"
        echoMode: TextInput.Password
        inputMethodHints: Qt.ImhDigitsOnly
        onAccepted: cancel.submit(text)
    }
    actions: Item {
        width: parent.width
        height: 48
        Row {
            anchors.right: parent.right
            spacing: 10
            OutlineButton { text: "Keep item"; width: 120; onClicked: dialog.close() }
            AccentButton {
                objectName: "cancelItem"
                text: "Cancel item"
                tone: Theme.red
                width: 130
                enabled: !cancel.busy
                onClicked: cancel.submit(pin.text)
            }
        }
    }
}

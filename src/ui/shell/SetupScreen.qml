import QtQuick
import QtQuick.Controls.Basic
import Kelvora

// First run: the owner account of a new counter, or, on a staff member's phone, the way to
// their own sign-in.
FocusScope {
    id: screen
    focus: true
    SetupController {
        id: setup
        state: AppState
        name: nameField.text
        pin: pinField.text
        confirm: confirmField.text
    }

    AuthBackdrop { anchors.fill: parent }

    Flickable {
        anchors.fill: parent
        contentHeight: Math.max(height, column.implicitHeight + 64)
        Column {
            id: column
            width: Math.min(parent.width - 32, 420)
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(32, (screen.height - implicitHeight) / 2)
            spacing: 14

            AuthHeader {
                width: parent.width
                logoSize: 84
                title: "kelvora"
                subtitle: "Create the owner account. You can add staff later."
            }
            Item { width: 1; height: 8 }
            // Labels over the fields stay when they are typed in, unlike placeholders.
            FieldLabel { objectName: "nameLabel"; text: "Your name" }
            AppField {
                id: nameField
                objectName: "name"
                width: parent.width
                focus: true
                onAccepted: pinField.forceActiveFocus()
            }
            FieldLabel { objectName: "pinLabel"; text: "PIN (4 to 6 digits)" }
            AppField {
                id: pinField
                objectName: "pin"
                width: parent.width
                onAccepted: confirmField.forceActiveFocus()
                echoMode: TextInput.Password
                inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText
                maximumLength: 6
            }
            FieldLabel { objectName: "confirmLabel"; text: "Confirm PIN" }
            AppField {
                id: confirmField
                objectName: "confirm"
                width: parent.width
                echoMode: TextInput.Password
                inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText
                maximumLength: 6
                onAccepted: setup.create()
            }
            Text {
                objectName: "error"
                visible: setup.error.length > 0
                width: parent.width
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: setup.error
                color: Theme.red
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
            AccentButton {
                objectName: "create"
                width: parent.width
                text: "Create owner account"
                onClicked: setup.create()
            }
            // Or this is a waiter's or cashier's own phone, not a counter.
            Item {
                objectName: "staffOr"
                visible: setup.offersStaffSignIn
                width: parent.width
                height: 24
                Rectangle { width: (parent.width - orText.width) / 2 - 12; height: 1; anchors.verticalCenter: parent.verticalCenter; color: Theme.line }
                Text {
                    id: orText
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: "or"
                    color: Theme.muted
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                }
                Rectangle { anchors.right: parent.right; width: (parent.width - orText.width) / 2 - 12; height: 1; anchors.verticalCenter: parent.verticalCenter; color: Theme.line }
            }
            StaffSignInButton { visible: setup.offersStaffSignIn; width: parent.width }
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Kelvora

// The cloud account: the server address to connect to, the sign-in form, or the linked
// account with its backup, sync and sign-out.
Rectangle {
    id: screen
    objectName: "cloudAccountScreen"
    signal closed()
    color: Theme.page
    focus: true
    Keys.onEscapePressed: closed()

    CloudAccountController {
        id: account
        state: AppState
        onMessage: (text) => Toasts.show(text, 4)
        onPasswordAnswer: (error) => {
            passwordDialog.message = error
            if (error.length === 0)
                passwordDialog.close()
        }
    }

    ScreenBar {
        id: bar
        width: parent.width
        title: "Cloud account"
        onBack: screen.closed()
    }

    KeepFocusInView { flickable: page }
    Flickable {
        id: page
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: content.implicitHeight + 48
        clip: true
        Column {
            id: content
            width: Math.min(parent.width - 32, 560)
            x: (parent.width - width) / 2
            spacing: 10

            // No server address yet.
            Column {
                width: parent.width
                spacing: 8
                visible: account.form === 0
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: "This device is not linked to the cloud yet."
                    color: Theme.ink
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                    font.bold: true
                }
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: "Enter the server address given to you, then create or sign in to your account."
                    color: Theme.muted
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                }
                FieldLabel { text: "Server address"; width: parent.width }
                AppField {
                    id: address
                    objectName: "serverAddress"
                    width: parent.width
                    text: account.serverAddress
                    placeholderText: "https://cloud.example.in"
                    inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                    onAccepted: account.connectTo(text)
                }
                ErrorLine { objectName: "connectError"; width: parent.width; text: account.connectError }
                AccentButton {
                    objectName: "connect"
                    width: parent.width
                    text: "Connect"
                    onClicked: account.connectTo(address.text)
                }
            }

            // A server address, signed out.
            Loader {
                width: parent.width
                active: account.form === 1
                visible: active
                sourceComponent: AuthForm { width: content.width }
            }

            // Signed in.
            Card {
                objectName: "accountCard"
                visible: account.form === 2
                width: parent.width
                height: rows.implicitHeight + 24
                Column {
                    id: rows
                    x: 16; y: 12
                    width: parent.width - 32
                    spacing: 8
                    Repeater {
                        model: account.rows
                        delegate: Row {
                            required property var modelData
                            width: rows.width
                            spacing: 12
                            Text {
                                width: Math.min(200, parent.width * 0.45)
                                wrapMode: Text.Wrap
                                textFormat: Text.PlainText
                                text: modelData.label
                                color: Theme.muted
                                font.family: Theme.fontFamily
                                font.pixelSize: 14
                            }
                            Text {
                                objectName: "row_" + modelData.label
                                width: parent.width - Math.min(200, parent.width * 0.45) - 12
                                wrapMode: Text.Wrap
                                textFormat: Text.PlainText
                                text: modelData.value
                                color: modelData.alert ? Theme.red : Theme.ink
                                font.family: Theme.fontFamily
                                font.pixelSize: 14
                                font.bold: true
                            }
                        }
                    }
                }
            }
            Column {
                width: parent.width
                spacing: 10
                visible: account.form === 2
                ErrorLine { objectName: "syncError"; width: parent.width; text: account.syncError }
                AccentButton {
                    objectName: "syncNow"
                    width: parent.width
                    // Stays enabled while busy (a second press is ignored), so that the keys
                    // stay on it.
                    text: account.syncBusy ? "" : "Back up now"
                    onClicked: account.syncNow()
                    BusyIndicator {
                        anchors.centerIn: parent
                        width: 26; height: 26
                        running: account.syncBusy
                        visible: account.syncBusy
                    }
                }
                Text {
                    objectName: "syncResult"
                    visible: text.length > 0
                    width: parent.width
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: account.syncResult
                    color: account.syncOk ? Theme.green : Theme.red
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                }
                OutlineButton {
                    objectName: "changePassword"
                    width: parent.width
                    text: "Change my password"
                    onClicked: passwordDialog.openEmpty()
                }
                OutlineButton {
                    objectName: "signOut"
                    width: parent.width
                    text: "Sign out of cloud"
                    // The shell shows the gate under this screen.
                    onClicked: {
                        account.signOut()
                        screen.closed()
                    }
                }
            }
        }
    }

    AppDialog {
        id: passwordDialog
        objectName: "passwordDialog"
        property string message
        title: "Change my password"
        width: Math.min(400, screen.width - 32)
        function openEmpty() {
            current.text = ""
            next.text = ""
            again.text = ""
            show.checked = false
            message = ""
            open()
        }
        function submit() {
            message = ""
            account.changePassword(current.text, next.text, again.text)
        }
        onOpened: current.forceActiveFocus()

        FieldLabel { text: "Current password"; width: parent.width }
        AppField {
            id: current
            objectName: "currentPassword"
            width: parent.width
            echoMode: show.checked ? TextInput.Normal : TextInput.Password
            onAccepted: next.forceActiveFocus()
        }
        FieldLabel { text: "New password (at least 8 characters)"; width: parent.width }
        AppField {
            id: next
            objectName: "newPassword"
            width: parent.width
            echoMode: show.checked ? TextInput.Normal : TextInput.Password
            onAccepted: again.forceActiveFocus()
        }
        FieldLabel { text: "New password again"; width: parent.width }
        AppField {
            id: again
            objectName: "againPassword"
            width: parent.width
            echoMode: show.checked ? TextInput.Normal : TextInput.Password
            onAccepted: passwordDialog.submit()
        }
        CheckBox {
            id: show
            objectName: "showPasswords"
            text: "Show passwords"
            font.family: Theme.fontFamily
        }
        ErrorLine { objectName: "passwordError"; width: parent.width; text: passwordDialog.message }
        DialogButtons {
            width: parent.width
            acceptText: "Change"
            accept.enabled: !account.passwordBusy
            onCancelClicked: passwordDialog.close()
            onAcceptClicked: passwordDialog.submit()
        }
    }
}

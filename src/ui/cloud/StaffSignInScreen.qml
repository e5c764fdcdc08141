import QtQuick
import Kelvora

// A staff member's phone sign-in with the login the owner gave them; the first time, the
// starting PIN is then replaced by their own.
Rectangle {
    id: screen
    signal closed()
    color: Theme.page
    focus: true
    Keys.onEscapePressed: closed()

    StaffSignInController {
        id: staff
        state: AppState
        onFinished: screen.closed()
        onAddressRefused: address.forceActiveFocus()
    }

    ScreenBar {
        id: bar
        width: parent.width
        title: "I am staff"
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
            width: Math.min(parent.width - 32, 420)
            x: (parent.width - width) / 2
            spacing: 10

            Text {
                width: parent.width
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: staff.step === 0 ? "Sign in with your mobile number or email" : "Choose your own PIN"
                color: Theme.ink
                font.family: Theme.fontFamily
                font.pixelSize: 18
                font.bold: true
            }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: staff.step === 0
                      ? "Use the mobile number or email your owner gave to the restaurant. The first time, use the starting PIN the owner gave you."
                      : "Only you will know it. 4 to 6 digits. You will use it every time you sign in."
                color: Theme.muted
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }

            Column {
                width: parent.width
                spacing: 8
                visible: staff.step === 0
                // A device of a build without a server asks for the restaurant's first.
                FieldLabel { visible: staff.asksAddress; text: "Server address (from your owner)"; width: parent.width }
                AppField {
                    id: address
                    objectName: "staffServer"
                    visible: staff.asksAddress
                    width: parent.width
                    placeholderText: "https://cloud.example.in"
                    inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                    onAccepted: login.forceActiveFocus()
                }
                FieldLabel { text: "Mobile number or email"; width: parent.width }
                AppField {
                    id: login
                    objectName: "staffLogin"
                    width: parent.width
                    placeholderText: "98765 43210 or name@example.com"
                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                    onAccepted: pin.forceActiveFocus()
                }
                FieldLabel { text: "PIN"; width: parent.width }
                AppField {
                    id: pin
                    objectName: "staffPin"
                    width: parent.width
                    echoMode: TextInput.Password
                    maximumLength: 6
                    inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText
                    onAccepted: if (!staff.busy) staff.signIn(login.text, pin.text, address.text)
                }
            }
            Column {
                width: parent.width
                spacing: 8
                visible: staff.step === 1
                FieldLabel { text: "New PIN"; width: parent.width }
                AppField {
                    id: newPin
                    objectName: "staffNewPin"
                    width: parent.width
                    echoMode: TextInput.Password
                    maximumLength: 6
                    inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText
                    onAccepted: againPin.forceActiveFocus()
                }
                FieldLabel { text: "New PIN again"; width: parent.width }
                AppField {
                    id: againPin
                    objectName: "staffAgainPin"
                    width: parent.width
                    echoMode: TextInput.Password
                    maximumLength: 6
                    inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText
                    onAccepted: if (!staff.busy) staff.savePin(newPin.text, againPin.text)
                }
            }
            ErrorLine { objectName: "staffError"; width: parent.width; text: staff.error }
            AccentButton {
                objectName: "staffSubmit"
                width: parent.width
                enabled: !staff.busy
                text: staff.busy ? "Please wait..." : staff.step === 0 ? "Sign in" : "Save PIN and start"
                onClicked: staff.step === 0 ? staff.signIn(login.text, pin.text, address.text)
                                            : staff.savePin(newPin.text, againPin.text)
            }
        }
    }

    // Each step starts with the keys on its first field, also when the screen is given them.
    property int shownStep: staff.step
    onShownStepChanged: if (shownStep === 1) newPin.forceActiveFocus()
    onActiveFocusChanged: if (activeFocus) (staff.step === 1 ? newPin : staff.asksAddress ? address : login).forceActiveFocus()
}

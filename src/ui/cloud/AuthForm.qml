import QtQuick
import QtQuick.Controls.Basic
import Kelvora

// The owner's form: create the restaurant's cloud account or sign in, by email or by a code
// sent to a mobile number. Signing in changes the state; the screens around it move on.
Column {
    id: form
    spacing: 10

    // The keys go to the first field the form shows.
    function focusFirst() {
        (auth.createMode ? restaurantName : auth.useOtp ? mobile : email).forceActiveFocus()
    }

    AuthFormController {
        id: auth
        state: AppState
    }

    Segmented {
        objectName: "authMode"
        width: parent.width
        model: ["Create account", "Sign in"]
        currentIndex: auth.createMode ? 0 : 1
        onChosen: (index) => auth.createMode = index === 0
    }
    Column {
        width: parent.width
        spacing: 8
        visible: auth.createMode
        FieldLabel { text: "Restaurant name"; width: parent.width }
        AppField {
            id: restaurantName
            objectName: "restaurantName"
            width: parent.width
            text: auth.name
            onTextEdited: auth.name = text
            onAccepted: auth.submit()
        }
    }
    Segmented {
        objectName: "authMethod"
        width: parent.width
        model: ["Email", "Mobile OTP"]
        currentIndex: auth.useOtp ? 1 : 0
        onChosen: (index) => auth.useOtp = index === 1
    }
    Column {
        width: parent.width
        spacing: 8
        visible: !auth.useOtp
        FieldLabel { text: "Email"; width: parent.width }
        AppField {
            id: email
            objectName: "email"
            width: parent.width
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
            text: auth.email
            onTextEdited: auth.email = text
            onAccepted: password.forceActiveFocus()
        }
        FieldLabel {
            text: auth.createMode ? "Password (at least 8 characters)" : "Password"
            width: parent.width
        }
        AppField {
            id: password
            objectName: "password"
            width: parent.width
            echoMode: TextInput.Password
            text: auth.password
            onTextEdited: auth.password = text
            onAccepted: auth.submit()
        }
    }
    Column {
        width: parent.width
        spacing: 8
        visible: auth.useOtp
        FieldLabel { text: "Mobile number"; width: parent.width }
        Row {
            width: parent.width
            spacing: 8
            AppField {
                id: mobile
                objectName: "mobile"
                width: parent.width - sendCode.width - 8
                placeholderText: "10 digits"
                maximumLength: 10
                inputMethodHints: Qt.ImhDialableCharactersOnly
                text: auth.phone
                onTextEdited: auth.phone = text
                onAccepted: auth.sendCode()
            }
            OutlineButton {
                id: sendCode
                objectName: "sendCode"
                width: 120
                height: 48
                text: auth.codeSent ? "Resend" : "Send code"
                enabled: !auth.busy
                onClicked: auth.sendCode()
            }
        }
        FieldLabel { text: "Code"; width: parent.width; visible: auth.codeSent }
        AppField {
            objectName: "code"
            visible: auth.codeSent
            width: parent.width
            maximumLength: 6
            inputMethodHints: Qt.ImhDigitsOnly
            text: auth.code
            onTextEdited: auth.code = text
            onAccepted: auth.submit()
        }
        Text {
            objectName: "codeNote"
            visible: text.length > 0
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: auth.codeNote
            color: Theme.muted
            font.family: Theme.fontFamily
            font.pixelSize: 13
        }
    }
    ErrorLine { objectName: "authError"; width: parent.width; text: auth.error }
    AccentButton {
        objectName: "authSubmit"
        width: parent.width
        enabled: !auth.busy
        text: auth.busy ? "" : auth.createMode ? "Create my restaurant account" : "Sign in"
        onClicked: auth.submit()
        BusyIndicator {
            anchors.centerIn: parent
            width: 26; height: 26
            running: auth.busy
            visible: auth.busy
        }
    }
}

import QtQuick
import Kelvora

// The people who use this counter, their roles and phone logins, new PINs, and adding or
// removing them.
Rectangle {
    id: screen
    objectName: "staffScreen"
    signal closed()
    color: Theme.page
    focus: true
    Keys.onEscapePressed: closed()

    StaffController {
        id: staff
        state: AppState
        onAdded: (text) => {
            addDialog.close()
            if (text.length > 0)
                Toasts.show(text, 6)
        }
        onMessage: (text) => Toasts.show(text, 6)
        onLoginAnswer: (error) => {
            loginDialog.message = error
            if (error.length === 0)
                loginDialog.close()
        }
        Component.onCompleted: fetchStatus()
    }

    ScreenBar {
        id: bar
        width: parent.width
        title: "Staff and roles"
        onBack: screen.closed()
        AccentButton {
            objectName: "addStaff"
            implicitHeight: 40
            width: implicitContentWidth + leftPadding + rightPadding
            leftPadding: 38
            rightPadding: 14
            text: "Add staff"
            onClicked: addDialog.openEmpty()
            Icon { x: 12; width: 20; height: 20; anchors.verticalCenter: parent.verticalCenter; name: "personadd"; color: Theme.white }
        }
    }

    KeepFocusInView { flickable: page }
    Flickable {
        id: page
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: Math.min(parent.width, 820)
        anchors.horizontalCenter: parent.horizontalCenter
        contentHeight: list.implicitHeight + 40
        clip: true
        Column {
            id: list
            x: 16
            width: parent.width - 32
            spacing: 10
            Repeater {
                model: staff.rows
                delegate: Card {
                    id: card
                    required property var modelData
                    objectName: "staff_" + modelData.name
                    width: list.width
                    height: Math.max(70, texts.implicitHeight + 24)
                    Rectangle {
                        id: badge
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        width: 42; height: 42; radius: 21
                        color: Theme.tint
                        Text {
                            textFormat: Text.PlainText
                            anchors.centerIn: parent
                            text: card.modelData.initial
                            color: Theme.accent
                            font.family: Theme.fontFamily
                            font.pixelSize: 17
                            font.bold: true
                        }
                    }
                    Column {
                        id: texts
                        anchors.left: badge.right
                        anchors.leftMargin: 12
                        anchors.right: buttons.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        Text {
                            textFormat: Text.PlainText
                            width: parent.width
                            elide: Text.ElideRight
                            text: card.modelData.name
                            color: Theme.ink
                            font.family: Theme.fontFamily
                            font.pixelSize: 15
                            font.bold: true
                        }
                        Text {
                            objectName: "staffLine"
                            textFormat: Text.PlainText
                            width: parent.width
                            // The phone login's state runs on to more lines on a phone.
                            wrapMode: Text.Wrap
                            maximumLineCount: 3
                            elide: Text.ElideRight
                            text: card.modelData.line
                            color: Theme.muted
                            font.family: Theme.fontFamily
                            font.pixelSize: 13
                        }
                    }
                    Row {
                        id: buttons
                        anchors.right: parent.right
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        IconButton {
                            objectName: "phoneLogin"
                            visible: card.modelData.phone
                            iconName: "phone"
                            tip: "Phone login (own mobile or email)"
                            onClicked: loginDialog.openFor(card.modelData)
                        }
                        IconButton {
                            objectName: "resetPin"
                            iconName: "key"
                            tip: "Reset PIN"
                            onClicked: resetDialog.openFor(card.modelData.id, card.modelData.resetTitle)
                        }
                        IconButton {
                            objectName: "remove"
                            iconName: "trash"
                            tone: Theme.red
                            tip: "Remove"
                            onClicked: {
                                const refusal = staff.remove(card.modelData.id)
                                if (refusal.length > 0)
                                    Toasts.show(refusal, 3)
                            }
                        }
                    }
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "roleHelp"
                topPadding: 6
                width: parent.width
                wrapMode: Text.Wrap
                text: "Waiter: take orders, no payment. Cashier: bills and payments. Manager: discount, menu, settings, reports. Kitchen: sees running orders only."
                color: Theme.muted
                font.family: Theme.fontFamily
                font.pixelSize: 13
            }
        }
    }

    AppDialog {
        id: addDialog
        objectName: "addStaffDialog"
        property string message
        title: "Add staff"
        width: Math.min(400, screen.width - 32)
        function openEmpty() {
            nameField.text = ""
            pinField.text = ""
            loginField.text = ""
            roleBox.currentIndex = staff.defaultRoleIndex
            message = ""
            open()
        }
        // The dialog closes when the controller says the staff member was added.
        function submit() {
            message = staff.add(nameField.text, roleBox.currentIndex, pinField.text,
                                loginField.text)
        }
        onOpened: nameField.forceActiveFocus()

        FieldLabel { text: "Name"; width: parent.width }
        AppField { id: nameField; objectName: "newStaffName"; width: parent.width }
        FieldLabel { text: "Role"; width: parent.width }
        ChoiceBox {
            id: roleBox
            objectName: "role"
            width: parent.width
            model: staff.roleLabels
            onCurrentIndexChanged: staff.addRole = currentIndex
        }
        FieldLabel { visible: staff.addLoginShown; text: "Mobile number or email (their own phone login)"; width: parent.width }
        AppField {
            id: loginField
            objectName: "staffLogin"
            visible: staff.addLoginShown
            width: parent.width
            placeholderText: "optional"
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            onAccepted: addDialog.submit()
        }
        FieldLabel { text: staff.addPinLabel; width: parent.width }
        AppField {
            id: pinField
            objectName: "staffPin"
            width: parent.width
            maximumLength: 6
            inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText
            onAccepted: addDialog.submit()
        }
        Text {
            objectName: "staffLoginNote"
            visible: staff.addLoginShown
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: "With a mobile number or email, they sign in on their own phone (\"I am staff\") with it and this PIN, then choose their own PIN. The starting PIN works for 48 hours."
            color: Theme.muted
            font.family: Theme.fontFamily
            font.pixelSize: 13
        }
        ErrorLine { objectName: "addError"; width: parent.width; text: addDialog.message }
        DialogButtons {
            width: parent.width
            enabled: !staff.busy
            acceptText: "Add"
            onCancelClicked: addDialog.close()
            onAcceptClicked: addDialog.submit()
        }
    }

    AppDialog {
        id: resetDialog
        objectName: "resetPinDialog"
        property int staffId: 0
        property string message
        width: Math.min(380, screen.width - 32)
        function openFor(id, heading) {
            staffId = id
            title = heading
            newPin.text = ""
            message = ""
            open()
        }
        function submit() {
            message = staff.resetPin(staffId, newPin.text)
            if (message.length === 0)
                close()
        }
        onOpened: newPin.forceActiveFocus()

        FieldLabel { text: "New PIN (4 to 6 digits)"; width: parent.width }
        AppField {
            id: newPin
            objectName: "newPin"
            width: parent.width
            echoMode: TextInput.Password
            maximumLength: 6
            inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText
            onAccepted: resetDialog.submit()
        }
        ErrorLine { objectName: "resetError"; width: parent.width; text: resetDialog.message }
        DialogButtons {
            width: parent.width
            onCancelClicked: resetDialog.close()
            onAcceptClicked: resetDialog.submit()
        }
    }

    AppDialog {
        id: loginDialog
        objectName: "phoneLoginDialog"
        property int staffId: 0
        property string message
        width: Math.min(420, screen.width - 32)
        function openFor(row) {
            staffId = row.id
            title = row.loginTitle
            loginId.text = row.mobile
            startPin.text = staff.randomStartPin()
            message = ""
            open()
        }
        function submit() {
            message = ""
            staff.setLogin(staffId, loginId.text, startPin.text)
        }
        onOpened: loginId.forceActiveFocus()

        Text {
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: "They sign in on their own phone with this mobile number or email and the starting PIN, then choose their own PIN. The starting PIN works for 48 hours. A mobile number or email can belong to one person in one restaurant."
            color: Theme.muted
            font.family: Theme.fontFamily
            font.pixelSize: 13
        }
        FieldLabel { text: "Mobile number or email"; width: parent.width }
        AppField {
            id: loginId
            objectName: "loginId"
            width: parent.width
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            onAccepted: loginDialog.submit()
        }
        FieldLabel { text: "Starting PIN (4 to 6 digits)"; width: parent.width }
        AppField {
            id: startPin
            objectName: "startPin"
            width: parent.width
            maximumLength: 6
            inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText
            onAccepted: loginDialog.submit()
        }
        ErrorLine { objectName: "loginError"; width: parent.width; text: loginDialog.message }
        DialogButtons {
            width: parent.width
            enabled: !staff.busy
            onCancelClicked: loginDialog.close()
            onAcceptClicked: loginDialog.submit()
        }
    }
}

import QtQuick
import Kelvora

// The people who use this counter, their roles, new PINs, and adding or removing them.
Rectangle {
    id: screen
    signal closed()
    color: Theme.page
    focus: true
    Keys.onEscapePressed: closed()

    StaffController { id: staff; state: AppState }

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

    Flickable {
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
                    height: 70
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
                            textFormat: Text.PlainText
                            width: parent.width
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
            roleBox.currentIndex = staff.defaultRoleIndex
            message = ""
            open()
        }
        function submit() {
            message = staff.add(nameField.text, roleBox.currentIndex, pinField.text)
            if (message.length === 0)
                close()
        }
        onOpened: nameField.forceActiveFocus()

        FieldLabel { text: "Name"; width: parent.width }
        AppField { id: nameField; objectName: "staffName"; width: parent.width }
        FieldLabel { text: "Role"; width: parent.width }
        ChoiceBox {
            id: roleBox
            objectName: "role"
            width: parent.width
            model: staff.roleLabels
        }
        FieldLabel { text: staff.pinLabel; width: parent.width }
        AppField {
            id: pinField
            objectName: "staffPin"
            width: parent.width
            maximumLength: 6
            inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText
            onAccepted: addDialog.submit()
        }
        ErrorLine { objectName: "addError"; width: parent.width; text: addDialog.message }
        DialogButtons {
            width: parent.width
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
}

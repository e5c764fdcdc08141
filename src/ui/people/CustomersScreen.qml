import QtQuick
import Kelvora

// The customer directory: who ordered, how often and how much; search and add.
Rectangle {
    id: screen
    signal closed()
    color: Theme.page
    focus: true
    Keys.onEscapePressed: closed()

    CustomersController { id: customers; state: AppState; query: search.text }

    ScreenBar {
        id: bar
        width: parent.width
        title: "Customers"
        onBack: screen.closed()
    }

    Column {
        id: top
        anchors.top: bar.bottom
        width: Math.min(parent.width, 820) - 32
        anchors.horizontalCenter: parent.horizontalCenter
        AppField {
            id: search
            objectName: "search"
            width: parent.width
            leftPadding: 44
            placeholderText: "Search name or phone"
            Icon { x: 14; width: 20; height: 20; anchors.verticalCenter: parent.verticalCenter; name: "search"; color: Theme.muted }
        }
    }

    // Empty, or the store's message when the directory could not be read.
    Text {
        textFormat: Text.PlainText
        objectName: "emptyCustomers"
        visible: customers.rows.length === 0
        anchors.top: top.bottom
        anchors.topMargin: 48
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 48, 420)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: customers.problem.length > 0
              ? customers.problem
              : "No customers yet. Tap Add customer, or add a name and phone while billing."
        color: customers.problem.length > 0 ? Theme.red : Theme.muted
        font.family: Theme.fontFamily
        font.pixelSize: 15
    }

    ListView {
        id: list
        objectName: "customerList"
        anchors.top: top.bottom
        anchors.topMargin: 12
        anchors.bottom: parent.bottom
        width: Math.min(parent.width, 820)
        anchors.horizontalCenter: parent.horizontalCenter
        clip: true
        spacing: 8
        model: customers.rows
        footer: Item { width: 1; height: 96 }
        delegate: Item {
            id: row
            required property var modelData
            objectName: "customer_" + modelData.phone
            width: list.width
            height: 70
            Card {
                x: 16
                width: parent.width - 32
                height: parent.height
                MouseArea {
                    anchors.fill: parent
                    onClicked: Navigator.openScreen("CustomerDetailScreen.qml",
                                                    { phone: row.modelData.phone, name: row.modelData.name })
                }
                Rectangle {
                    id: badge
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    width: 42; height: 42; radius: 21
                    color: Theme.tint
                    Text {
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: row.modelData.initial
                        color: Theme.accent
                        font.family: Theme.fontFamily
                        font.pixelSize: 17
                        font.bold: true
                    }
                }
                Column {
                    anchors.left: badge.right
                    anchors.leftMargin: 12
                    anchors.right: spent.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        elide: Text.ElideRight
                        text: row.modelData.title
                        color: Theme.ink
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        font.bold: true
                    }
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        elide: Text.ElideRight
                        text: row.modelData.line
                        color: Theme.muted
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    id: spent
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.modelData.spent
                    color: Theme.ink
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    font.bold: true
                }
            }
        }
    }

    FloatingButton {
        objectName: "addCustomer"
        text: "Add customer"
        onClicked: addDialog.openEmpty()
    }

    AppDialog {
        id: addDialog
        objectName: "addCustomerDialog"
        property string message
        title: "Add customer"
        width: Math.min(380, screen.width - 32)
        function openEmpty() {
            nameField.text = ""
            phoneField.text = ""
            message = ""
            open()
        }
        function submit() {
            message = customers.save(nameField.text, phoneField.text)
            if (message.length === 0)
                close()
        }
        onOpened: nameField.forceActiveFocus()

        FieldLabel { text: "Name"; width: parent.width }
        AppField { id: nameField; objectName: "customerName"; width: parent.width }
        FieldLabel { text: "Phone number"; width: parent.width }
        AppField {
            id: phoneField
            objectName: "customerPhone"
            width: parent.width
            maximumLength: 10
            inputMethodHints: Qt.ImhDialableCharactersOnly
            onAccepted: addDialog.submit()
        }
        ErrorLine { objectName: "customerError"; width: parent.width; text: addDialog.message }
        DialogButtons {
            width: parent.width
            onCancelClicked: addDialog.close()
            onAcceptClicked: addDialog.submit()
        }
    }
}

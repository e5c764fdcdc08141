import QtQuick
import QtQuick.Controls.Basic
import Kelvora

// The customer of the order: phone (a known number fills the name), name, suggestions from
// the directory, the delivery app's order id and the regular-customer mark.
BottomSheet {
    id: sheet
    property alias editor: editor
    aboveKeyboard: true

    CustomerEditor {
        id: editor
        state: AppState
        onMessage: (text) => Toasts.show(text, 3)
    }

    property bool saved: false
    function openFor(place) {
        editor.place = place
        editor.load()
        saved = false
        open()
    }
    function save() {
        saved = true
        editor.save()
        close()
    }
    onOpened: phone.forceActiveFocus()
    onClosed: if (!saved) editor.keep()

    Text {
        textFormat: Text.PlainText
        text: editor.title
        color: Theme.ink
        font.family: Theme.fontFamily
        font.pixelSize: 20
        font.bold: true
    }
    FieldLabel { text: "Phone number" }
    AppField {
        id: phone
        objectName: "phoneField"
        width: parent.width
        text: editor.phone
        inputMethodHints: Qt.ImhDialableCharactersOnly
        onTextEdited: editor.phone = text
        onAccepted: sheet.save()
    }
    FieldLabel { text: "Name" }
    AppField {
        objectName: "nameField"
        width: parent.width
        text: editor.name
        onTextEdited: editor.name = text
        onAccepted: sheet.save()
    }
    Repeater {
        model: editor.suggestions
        delegate: Rectangle {
            required property var modelData
            required property int index
            width: sheet.availableWidth
            height: 48
            radius: 12
            color: pick.pressed ? Theme.tint : Theme.page
            Row {
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                Icon { width: 20; height: 20; name: "person"; color: Theme.muted; anchors.verticalCenter: parent.verticalCenter }
                Text { textFormat: Text.PlainText; text: modelData.name; color: Theme.ink; font.family: Theme.fontFamily; font.pixelSize: 15; font.bold: true; anchors.verticalCenter: parent.verticalCenter }
                Text { textFormat: Text.PlainText; text: modelData.phone; color: Theme.muted; font.family: Theme.fontFamily; font.pixelSize: 13; anchors.verticalCenter: parent.verticalCenter }
            }
            MouseArea { id: pick; anchors.fill: parent; onClicked: editor.choose(index) }
        }
    }
    FieldLabel { visible: editor.refLabel.length > 0; text: editor.refLabel }
    AppField {
        objectName: "refField"
        visible: editor.refLabel.length > 0
        width: parent.width
        text: editor.orderRef
        onTextEdited: editor.orderRef = text
        onAccepted: sheet.save()
    }
    CheckBox {
        id: regularBox
        text: "Save as regular customer"
        checked: editor.regular
        font.family: Theme.fontFamily
        font.pixelSize: 15
        onToggled: editor.regular = checked
        FocusRing { target: regularBox }
    }
    AccentButton {
        objectName: "saveCustomer"
        width: parent.width
        text: "Save"
        onClicked: sheet.save()
    }
}

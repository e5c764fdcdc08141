import QtQuick
import Kelvora

// The category name: for a new category or a rename. The owner checks the name and answers
// with the refusal, which stays under the field.
AppDialog {
    id: dialog
    property string acceptText: "Save"
    property string message
    signal submitted(string name)
    title: "New category"
    width: Math.min(380, (parent ? parent.width : 380) - 32)

    function openWith(name) {
        field.text = name
        message = ""
        open()
    }
    onOpened: field.forceActiveFocus()

    FieldLabel { text: "Category name"; width: parent.width }
    AppField {
        id: field
        objectName: "categoryName"
        width: parent.width
        placeholderText: "e.g. Starters"
        onAccepted: dialog.submitted(text)
    }
    ErrorLine { objectName: "categoryError"; width: parent.width; text: dialog.message }
    DialogButtons {
        width: parent.width
        acceptText: dialog.acceptText
        onCancelClicked: dialog.close()
        onAcceptClicked: dialog.submitted(field.text)
    }
}

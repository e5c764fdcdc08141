import QtQuick
import QtQuick.Controls.Basic
import Kelvora

// The order's discount: a percentage or rupees. An unusable number leaves the dialog open.
AppDialog {
    id: dialog
    property alias editor: editor
    title: "Discount"
    width: 380

    DiscountEditor { id: editor; state: AppState }

    function openFor(place) {
        editor.place = place
        editor.reset()
        open()
        field.forceActiveFocus()
    }
    function apply() {
        if (editor.apply())
            close()
    }

    Segmented {
        width: parent.width
        model: ["Percent %", "Amount ₹"]
        currentIndex: editor.percent ? 0 : 1
        onChosen: (index) => editor.percent = index === 0
    }
    FieldLabel { text: editor.fieldLabel }
    AppField {
        id: field
        objectName: "discountField"
        width: parent.width
        text: editor.text
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        onTextEdited: editor.text = text
        onAccepted: dialog.apply()
    }
    Item {
        width: parent.width
        height: 48
        OutlineButton {
            visible: editor.hasDiscount
            width: 96
            text: "Remove"
            contentItem: Text { textFormat: Text.PlainText; text: "Remove"; color: Theme.red; font.family: Theme.fontFamily; font.pixelSize: 15; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
            onClicked: { editor.remove(); dialog.close() }
        }
        DialogButtons {
            anchors.right: parent.right
            width: 220
            acceptText: "Apply"
            onCancelClicked: dialog.close()
            onAcceptClicked: dialog.apply()
        }
    }
}

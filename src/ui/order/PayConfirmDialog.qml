import QtQuick
import QtQuick.Controls.Basic
import Kelvora

// A client device's payment goes to the main device and cannot be taken back here, so a tap on
// a pay button asks once: "Take ₹1,180 by UPI?".
AppDialog {
    id: dialog
    property OrderController order
    property string mode
    signal confirmed(string mode)
    title: question
    width: 360
    acceptButton: buttons.accept
    property string question

    function ask(payMode, text) {
        mode = payMode
        question = text
        open()
    }
    onOpened: buttons.accept.forceActiveFocus()
    // The order may change on the main device meanwhile: the question follows it, and goes when
    // the payment could no longer be taken.
    Connections {
        target: dialog.order
        enabled: dialog.visible
        function onChanged() {
            dialog.question = dialog.order.payQuestion(dialog.mode)
            if (dialog.question.length === 0)
                dialog.close()
        }
    }

    Text {
        objectName: "payOrder"
        width: parent.width
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: dialog.order ? dialog.order.title + " · " + dialog.order.itemCountText : ""
        color: Theme.muted
        font.family: Theme.fontFamily
        font.pixelSize: 14
    }
    DialogButtons {
        id: buttons
        width: parent.width
        acceptText: "Take payment"
        onCancelClicked: dialog.close()
        onAcceptClicked: {
            dialog.close()
            dialog.confirmed(dialog.mode)
        }
    }
}

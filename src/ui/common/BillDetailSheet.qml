import QtQuick
import QtQuick.Controls.Basic
import Kelvora

// One stored bill: its lines and amounts, a reprint, and the void with a manager's approval.
BottomSheet {
    id: sheet
    property alias detail: detail
    property alias voidDialog: voidDialog

    // Opens the sheet on a stored bill; false when there is no such bill, or when it could not
    // be read, which the toast then tells.
    function showBill(id) {
        detail.billId = id
        if (!detail.found) {
            if (detail.problem.length > 0)
                Toasts.show(detail.problem, 4)
            return false
        }
        open()
        return true
    }

    BillDetailController {
        id: detail
        state: AppState
        printing: Printing
        onMessage: (text) => Toasts.show(text, 3)
    }

    component Divider: Rectangle { width: parent.width; height: 1; color: Theme.line }
    component Amount: Item {
        id: amountRow
        property string label
        property string value
        property bool bold: false
        property int size: 14
        width: parent.width
        height: left.implicitHeight + 2
        Text {
            textFormat: Text.PlainText
            id: left
            width: parent.width - right.implicitWidth - 12
            elide: Text.ElideRight
            text: amountRow.label
            color: Theme.ink
            font.family: Theme.fontFamily
            font.pixelSize: amountRow.size
            font.bold: amountRow.bold
        }
        Text {
            textFormat: Text.PlainText
            id: right
            anchors.right: parent.right
            text: amountRow.value
            color: Theme.ink
            font.family: Theme.fontFamily
            font.pixelSize: amountRow.size
            font.bold: amountRow.bold
        }
    }

    Column {
        width: parent.width
        spacing: 4
        Text {
            textFormat: Text.PlainText
            objectName: "billNumber"
            width: parent.width
            elide: Text.ElideRight
            text: detail.number
            color: Theme.ink
            font.family: Theme.fontFamily
            font.pixelSize: 22
            font.bold: true
        }
        Text {
            textFormat: Text.PlainText
            text: detail.line
            color: Theme.muted
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
    }
    Rectangle {
        objectName: "voidBox"
        visible: detail.voided
        width: parent.width
        height: voidLine.implicitHeight + 20
        radius: 10
        color: Theme.paleRed
        Text {
            textFormat: Text.PlainText
            id: voidLine
            x: 12
            width: parent.width - 24
            anchors.verticalCenter: parent.verticalCenter
            wrapMode: Text.Wrap
            text: detail.voidText
            color: Theme.red
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.bold: true
        }
    }
    ErrorLine { width: parent.width; text: detail.problem }
    Divider {}
    Repeater {
        model: detail.lines
        delegate: Amount {
            required property var modelData
            label: modelData.left
            value: modelData.right
        }
    }
    Divider {}
    Repeater {
        model: detail.amounts
        delegate: Amount {
            required property var modelData
            label: modelData.label
            value: modelData.value
            bold: modelData.bold
            size: modelData.bold ? 17 : 14
        }
    }
    AccentButton {
        objectName: "reprint"
        visible: detail.found && !detail.voided
        width: parent.width
        text: "Reprint bill"
        onClicked: detail.reprint()
    }
    Button {
        id: voidButton
        objectName: "voidBill"
        visible: detail.found && !detail.voided
        width: parent.width
        implicitHeight: 48
        text: "Void this bill"
        font.family: Theme.fontFamily
        font.pixelSize: 15
        font.bold: true
        onClicked: voidDialog.openEmpty()
        contentItem: Text {
            textFormat: Text.PlainText
            text: voidButton.text
            font: voidButton.font
            color: Theme.red
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: Theme.buttonRadius
            color: voidButton.down ? Theme.paleRed : Theme.white
            border.color: Theme.red
            border.width: 1.4
        }
    }

    AppDialog {
        id: voidDialog
        objectName: "voidDialog"
        title: detail.voidTitle
        width: Math.min(400, (parent ? parent.width : 400) - 32)
        function openEmpty() {
            reason.text = ""
            pin.text = ""
            refusal.text = ""
            open()
        }
        function submit() {
            const answer = detail.voidBill(reason.text, pin.text)
            refusal.text = answer
            if (answer.length === 0) {
                close()
                sheet.close()
            }
        }
        onOpened: reason.forceActiveFocus()

        Text {
            textFormat: Text.PlainText
            width: parent.width
            wrapMode: Text.Wrap
            text: "A Manager or Admin must approve. The bill number stays on record as VOID."
            color: Theme.muted
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
        FieldLabel { text: "Reason"; width: parent.width }
        AppField { id: reason; objectName: "voidReason"; width: parent.width; onAccepted: pin.forceActiveFocus() }
        FieldLabel { text: "Manager / Admin PIN"; width: parent.width }
        AppField {
            id: pin
            objectName: "voidPin"
            width: parent.width
            echoMode: TextInput.Password
            maximumLength: 6
            inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
            onAccepted: voidDialog.submit()
        }
        ErrorLine { id: refusal; objectName: "voidError"; width: parent.width }
        DialogButtons {
            width: parent.width
            acceptText: "Void bill"
            tone: Theme.red
            onCancelClicked: voidDialog.close()
            onAcceptClicked: voidDialog.submit()
        }
    }
}

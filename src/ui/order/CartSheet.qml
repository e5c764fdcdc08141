import QtQuick
import Kelvora

// The phone's view of the order: its lines with steppers, the totals and the discount button.
BottomSheet {
    id: sheet
    property OrderController order
    signal minus(var key)
    signal discount()

    Text {
        textFormat: Text.PlainText
        text: "Order"
        color: Theme.ink
        font.family: Theme.fontFamily
        font.pixelSize: 20
        font.bold: true
    }
    Text {
        textFormat: Text.PlainText
        visible: sheet.order.lines.length === 0
        text: "No items yet"
        color: Theme.muted
        font.family: Theme.fontFamily
        font.pixelSize: 14
    }
    Repeater {
        model: sheet.order.lines
        delegate: Column {
            required property var modelData
            width: parent.width
            spacing: 8
            Item {
                width: parent.width
                height: Math.max(texts.implicitHeight, 36)
                Column {
                    id: texts
                    width: parent.width - stepper.width - 10
                    spacing: 2
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: modelData.codeName
                        color: Theme.ink
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        font.bold: true
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: modelData.gstDetail
                        color: Theme.muted
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                    }
                }
                Stepper {
                    id: stepper
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    qty: modelData.qty
                    onPlus: sheet.order.add(modelData.key)
                    onMinus: sheet.minus(modelData.key)
                }
            }
            Rectangle { width: parent.width; height: 1; color: Theme.line }
        }
    }
    OrderTotals { width: parent.width; rows: sheet.order.totalRows }
    DiscountButton {
        visible: sheet.order.canDiscount
        text: sheet.order.discountButtonText
        onClicked: sheet.discount()
    }
}

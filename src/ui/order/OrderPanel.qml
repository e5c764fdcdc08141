import QtQuick
import QtQuick.Controls.Basic
import Kelvora

// The desktop's right-hand panel: the order's lines, totals, discount, hold and pay.
Rectangle {
    id: panel
    property OrderController order
    signal minus(var key)
    signal discount()
    signal hold()
    signal pay(string mode)
    color: Theme.white
    Rectangle { width: 1; height: parent.height; color: Theme.line }

    Item {
        id: head
        x: 20; y: 16
        width: parent.width - 40
        height: title.implicitHeight
        Text {
            textFormat: Text.PlainText
            id: title
            text: panel.order.title
            color: Theme.ink
            font.family: Theme.fontFamily
            font.pixelSize: 22
            font.bold: true
        }
        Text {
            textFormat: Text.PlainText
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: panel.order.itemCountText
            color: Theme.muted
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
    }
    Text {
        id: customer
        anchors.top: head.bottom
        anchors.topMargin: visible ? 4 : 0
        x: 20
        width: parent.width - 40
        objectName: "customerLine"
        visible: panel.order.hasCustomer
        // One line; not its implicit height, which an elided text changes with its height.
        height: visible ? customerMetrics.height : 0
        elide: Text.ElideRight
        textFormat: Text.PlainText
        text: panel.order.customerLine
        color: Theme.muted
        font.family: Theme.fontFamily
        font.pixelSize: 13
        FontMetrics { id: customerMetrics; font: customer.font }
    }

    ListView {
        id: lines
        anchors.top: customer.bottom
        anchors.topMargin: 12
        anchors.bottom: footer.top
        anchors.bottomMargin: 8
        x: 20
        width: parent.width - 40
        clip: true
        spacing: 10
        model: panel.order.linesModel
        ScrollBar.vertical: ScrollBar {}
        delegate: Item {
            required property var item
            width: lines.width
            height: Math.max(lineText.implicitHeight, 36)
            Column {
                id: lineText
                width: parent.width - stepper.width - 10
                spacing: 2
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: item.name
                    color: Theme.ink
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.bold: true
                }
                Text {
                    textFormat: Text.PlainText
                    text: item.detail
                    color: Theme.muted
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                }
            }
            Stepper {
                id: stepper
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                qty: item.qty
                onPlus: panel.order.add(item.key)
                onMinus: panel.minus(item.key)
            }
        }
        Text {
            textFormat: Text.PlainText
            visible: lines.count === 0
            anchors.centerIn: parent
            text: "Tap a dish to add it"
            color: Theme.muted
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
    }

    Column {
        id: footer
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        x: 20
        width: parent.width - 40
        spacing: 10
        Rectangle { width: parent.width; height: 1; color: Theme.line }
        OrderTotals { width: parent.width; rows: panel.order.totalRows }
        DiscountButton {
            visible: panel.order.canDiscount
            text: panel.order.discountButtonText
            onClicked: panel.discount()
        }
        OutlineButton {
            objectName: "hold"
            width: parent.width
            text: "Hold"
            enabled: panel.order.hasItems
            onClicked: panel.hold()
        }
        PayButtons {
            visible: panel.order.canPay
            width: parent.width
            order: panel.order
            onlineText: "Paid online via " + panel.order.platform
            onPay: (mode) => panel.pay(mode)
        }
        Text {
            textFormat: Text.PlainText
            visible: !panel.order.canPay
            text: "Payment is taken at the counter."
            color: Theme.muted
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
    }
}

import QtQuick
import Kelvora

// The pay buttons of an order: one for a delivery-app order, else cash, UPI and card.
Row {
    id: buttons
    property OrderController order
    property string onlineText
    signal pay(string mode)
    spacing: 8
    readonly property bool online: order.platform.length > 0
    readonly property real each: online ? width : (width - 2 * spacing) / 3

    AccentButton {
        objectName: "payOnline"
        visible: buttons.online
        width: buttons.each
        text: buttons.onlineText
        enabled: buttons.order.hasItems
        onClicked: buttons.pay(buttons.order.onlineMode())
    }
    Repeater {
        model: buttons.online ? [] : [
            { mode: "Cash", tone: Theme.green },
            { mode: "UPI", tone: Theme.upi },
            { mode: "Card", tone: Theme.blue }
        ]
        delegate: AccentButton {
            required property var modelData
            objectName: "pay" + modelData.mode
            width: buttons.each
            leftPadding: 4
            rightPadding: 4
            font.pixelSize: buttons.each < 110 ? 14 : 15
            text: "Pay " + modelData.mode
            tone: modelData.tone
            enabled: buttons.order.hasItems
            onClicked: buttons.pay(modelData.mode)
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Kelvora

// The on-screen copy of a bill, shown right after it is paid.
BottomSheet {
    id: sheet
    property alias receipt: receipt

    ReceiptController { id: receipt; state: AppState }

    Rectangle {
        width: 56; height: 56; radius: 28
        color: Theme.green
        anchors.horizontalCenter: parent.horizontalCenter
        Icon { anchors.centerIn: parent; width: 30; height: 30; name: "check"; color: Theme.white }
    }
    Text {
        textFormat: Text.PlainText
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: receipt.paidText
        color: Theme.ink
        font.family: Theme.fontFamily
        font.pixelSize: 22
        font.bold: true
    }
    Text {
        textFormat: Text.PlainText
        visible: receipt.orderId.length > 0
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: receipt.orderId
        color: Theme.muted
        font.family: Theme.fontFamily
        font.pixelSize: 14
    }
    Text {
        objectName: "printStatus"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: Checkout.printStatus
        color: Theme.muted
        font.family: Theme.fontFamily
        font.pixelSize: 13
    }
    Rectangle {
        width: Math.min(parent.width, 380)
        anchors.horizontalCenter: parent.horizontalCenter
        height: paper.implicitHeight + 32
        color: Theme.paper
        border.color: Theme.line
        radius: 6
        Column {
            id: paper
            x: 16; y: 16
            width: parent.width - 32
            spacing: 3
            Image {
                visible: receipt.logo.length > 0
                source: receipt.logo
                height: visible ? 56 : 0
                fillMode: Image.PreserveAspectFit
                anchors.horizontalCenter: parent.horizontalCenter
            }
            Repeater {
                model: receipt.rows
                delegate: Item {
                    required property var modelData
                    width: paper.width
                    height: modelData.kind === "divider" ? 12
                            : modelData.kind === "upiqr" ? qr.height : line.implicitHeight
                    Rectangle {
                        visible: modelData.kind === "divider"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width; height: 1
                        color: Theme.paperRule
                    }
                    QrCode {
                        id: qr
                        objectName: "upiQr"
                        visible: modelData.kind === "upiqr"
                        text: modelData.kind === "upiqr" ? modelData.left : ""
                        width: Math.min(implicitWidth, paper.width)
                        height: width
                        anchors.horizontalCenter: parent.horizontalCenter
                    }
                    Text {
                        textFormat: Text.PlainText
                        id: line
                        visible: modelData.kind !== "divider" && modelData.kind !== "upiqr"
                        width: parent.width - (amount.visible ? amount.implicitWidth + 8 : 0)
                        horizontalAlignment: modelData.kind === "title" || modelData.kind === "text" || modelData.kind === "qr"
                                             ? Text.AlignHCenter : Text.AlignLeft
                        x: horizontalAlignment === Text.AlignHCenter ? (paper.width - width) / 2 : 0
                        wrapMode: Text.Wrap
                        text: modelData.left
                        color: Theme.ink
                        font.family: Theme.monoFamily
                        font.pixelSize: modelData.kind === "title" ? 15 : 12
                        font.bold: modelData.kind === "title" || modelData.kind === "total"
                    }
                    Text {
                        textFormat: Text.PlainText
                        id: amount
                        visible: modelData.kind === "amount" || modelData.kind === "total"
                        anchors.right: parent.right
                        text: modelData.right
                        color: Theme.ink
                        font.family: Theme.monoFamily
                        font.pixelSize: 12
                        font.bold: modelData.kind === "total"
                    }
                }
            }
        }
    }
    // Enter takes the next order.
    onOpened: nextOrder.forceActiveFocus(Qt.TabFocusReason) // with its ring
    AccentButton {
        id: nextOrder
        objectName: "nextOrder"
        width: parent.width
        text: "Next Order"
        onClicked: sheet.close()
    }
}

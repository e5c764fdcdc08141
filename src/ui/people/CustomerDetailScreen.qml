import QtQuick
import Kelvora

// One customer's bills, newest first; voided ones struck through.
Rectangle {
    id: screen
    property alias phone: detail.phone
    property alias name: detail.name
    signal closed()
    color: Theme.page
    focus: true
    Keys.onEscapePressed: closed()

    CustomerDetailController { id: detail; state: AppState }

    ScreenBar {
        id: bar
        width: parent.width
        title: detail.title
        onBack: screen.closed()
    }

    ListView {
        id: list
        objectName: "billList"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: Math.min(parent.width, 820)
        anchors.horizontalCenter: parent.horizontalCenter
        clip: true
        spacing: 8
        model: detail.bills
        header: Item {
            width: list.width
            height: Math.max(76, headerText.implicitHeight + 16)
            Column {
                id: headerText
                x: 16
                width: parent.width - 32
                spacing: 2
                Text {
                    textFormat: Text.PlainText
                    text: detail.phone
                    color: Theme.ink
                    font.family: Theme.fontFamily
                    font.pixelSize: 17
                    font.bold: true
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "summary"
                    text: detail.summary
                    color: Theme.muted
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                }
                ErrorLine { objectName: "billsProblem"; width: parent.width; text: detail.problem }
            }
        }
        footer: Item { width: 1; height: 32 }
        delegate: Item {
            id: row
            required property var modelData
            objectName: "bill_" + modelData.id
            width: list.width
            height: 64
            Card {
                x: 16
                width: parent.width - 32
                height: parent.height
                MouseArea { anchors.fill: parent; onClicked: Navigator.openBill(row.modelData.id) }
                Column {
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    anchors.right: total.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        elide: Text.ElideRight
                        text: row.modelData.number
                        font.strikeout: row.modelData.voided
                        color: row.modelData.voided ? Theme.muted : Theme.ink
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        font.bold: true
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: row.modelData.time
                        color: Theme.muted
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    id: total
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.modelData.total
                    font.strikeout: row.modelData.voided
                    color: row.modelData.voided ? Theme.muted : Theme.ink
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    font.bold: true
                }
            }
        }
    }
}

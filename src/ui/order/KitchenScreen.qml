import QtQuick
import Kelvora

// The kitchen's tab: tickets being cooked, then ready ones waiting to be served.
Item {
    id: screen
    KitchenView { id: kitchen; state: AppState }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 100
        clip: true
        Column {
            id: column
            x: 24; y: 20
            width: parent.width - 48
            spacing: 12
            Text { textFormat: Text.PlainText; text: "Kitchen"; color: Theme.ink; font.family: Theme.fontFamily; font.pixelSize: 22; font.bold: true; font.letterSpacing: -0.3 }
            Text { textFormat: Text.PlainText; text: "Running orders"; color: Theme.muted; font.family: Theme.fontFamily; font.pixelSize: 14 }
            Text {
                textFormat: Text.PlainText
                visible: kitchen.tickets.length === 0
                text: "No running orders"
                color: Theme.muted
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
            Flow {
                width: parent.width
                spacing: 12
                Repeater {
                    model: kitchen.tickets
                    delegate: Card {
                        required property var modelData
                        width: Math.min(column.width, 360)
                        height: ticket.implicitHeight + 28
                        Rectangle { width: 5; height: parent.height - 24; y: 12; x: 0; radius: 2; color: Theme.accent }
                        Column {
                            id: ticket
                            x: 18; y: 14
                            width: parent.width - 34
                            spacing: 6
                            Item {
                                width: parent.width
                                height: head.implicitHeight
                                Text { textFormat: Text.PlainText; id: head; text: modelData.header; color: Theme.ink; font.family: Theme.fontFamily; font.pixelSize: 16; font.bold: true }
                                Text {
                                    textFormat: Text.PlainText
                                    anchors.right: parent.right
                                    text: modelData.waited
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 14
                                    font.bold: true
                                    color: modelData.urgency === "ready" ? Theme.green
                                         : modelData.urgency === "late" ? Theme.red
                                         : modelData.urgency === "waiting" ? Theme.accent : Theme.muted
                                }
                            }
                            Repeater {
                                model: modelData.lines
                                delegate: Text {
                                    textFormat: Text.PlainText
                                    required property string modelData
                                    width: ticket.width
                                    wrapMode: Text.Wrap
                                    text: modelData
                                    color: Theme.ink
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 15
                                }
                            }
                            AccentButton {
                                visible: !modelData.ready
                                width: parent.width
                                implicitHeight: 42
                                tone: Theme.green
                                text: "✓  Ready"
                                onClicked: kitchen.markReady(modelData.place)
                            }
                            Text {
                                textFormat: Text.PlainText
                                visible: modelData.ready
                                text: "Ready · waiting to be served"
                                color: Theme.green
                                font.family: Theme.fontFamily
                                font.pixelSize: 14
                                font.bold: true
                            }
                        }
                    }
                }
            }
        }
    }
}

import QtQuick
import Kelvora

// The first tab of the people who handle money: notices, today's takings, running orders and
// the latest bills.
Item {
    id: screen
    readonly property bool desktop: Theme.isDesktop(width)

    HomeController { id: home; state: AppState }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 20 + 100
        clip: true
        Column {
            id: column
            x: 24; y: 20
            width: parent.width - 48
            spacing: 16

            NoticeCard {
                objectName: "updateNotice"
                visible: home.updateText.length > 0
                width: parent.width
                text: home.updateText
                iconName: "update"
                tone: Theme.ink
                AccentButton {
                    objectName: "download"
                    text: "Download"
                    implicitHeight: 40
                    width: implicitContentWidth + 36
                    onClicked: {
                        const problem = home.download()
                        if (problem.length > 0)
                            Toasts.show(problem, 3)
                    }
                }
            }
            NoticeCard {
                objectName: "backupNotice"
                visible: home.backupText.length > 0
                width: parent.width
                text: home.backupText
                iconName: "cloudoff"
                tone: Theme.red
                tint: Theme.paleRed
                edge: Theme.red
                strong: true
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                elide: Text.ElideRight
                text: home.businessName
                color: Theme.ink
                font.family: Theme.fontFamily
                font.pixelSize: 22
                font.bold: true
                font.letterSpacing: -0.3
            }
            NoticeCard {
                objectName: "oldOrdersNotice"
                visible: home.oldOrdersText.length > 0
                width: parent.width
                text: home.oldOrdersText
                iconName: "history"
                tone: Theme.amber
                tint: Theme.paleAmber
            }

            // Today's figures: one row of cards on a desktop, two cards on a phone.
            Row {
                id: figureRow
                objectName: "figures"
                visible: home.showFigures && screen.desktop
                width: parent.width
                spacing: 12
                Repeater {
                    model: home.figures
                    delegate: Card {
                        required property var modelData
                        width: (figureRow.width - (home.figures.length - 1) * figureRow.spacing) / home.figures.length
                        height: 92
                        Column {
                            x: 16
                            width: parent.width - 32
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 4
                            Text {
                                textFormat: Text.PlainText
                                width: parent.width
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                text: modelData.caption
                                color: Theme.muted
                                font.family: Theme.fontFamily
                                font.pixelSize: 12
                            }
                            Text {
                                textFormat: Text.PlainText
                                width: parent.width
                                elide: Text.ElideRight
                                text: modelData.value
                                color: modelData.tone === "green" ? Theme.green : modelData.tone === "accent" ? Theme.accent : Theme.ink
                                font.family: Theme.fontFamily
                                font.pixelSize: 24
                                font.bold: true
                            }
                        }
                    }
                }
            }
            Card {
                objectName: "phoneFigures"
                visible: home.showFigures && !screen.desktop
                width: parent.width
                height: 84
                Column {
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    Text { textFormat: Text.PlainText; text: "Today's sales"; color: Theme.muted; font.family: Theme.fontFamily; font.pixelSize: 12 }
                    Text { textFormat: Text.PlainText; text: home.salesText; color: Theme.green; font.family: Theme.fontFamily; font.pixelSize: 24; font.bold: true }
                }
                Column {
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    Text { textFormat: Text.PlainText; anchors.right: parent.right; text: "Bills"; color: Theme.muted; font.family: Theme.fontFamily; font.pixelSize: 12 }
                    Text { textFormat: Text.PlainText; anchors.right: parent.right; text: home.billsText; color: Theme.accent; font.family: Theme.fontFamily; font.pixelSize: 24; font.bold: true }
                }
            }
            Card {
                objectName: "phonePayments"
                visible: home.showFigures && !screen.desktop
                width: parent.width
                height: payments.implicitHeight + 28
                Column {
                    id: payments
                    x: 16
                    width: parent.width - 32
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    Text { textFormat: Text.PlainText; text: "Payments"; color: Theme.muted; font.family: Theme.fontFamily; font.pixelSize: 12 }
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: home.paymentsText
                        color: Theme.ink
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        font.bold: true
                    }
                }
            }

            // Running orders beside the latest bills when there is room, else above them.
            Grid {
                id: lists
                readonly property bool sideBySide: width >= 760 && home.showLatestBills
                width: parent.width
                columns: sideBySide ? 2 : 1
                spacing: 16
                readonly property real cellWidth: sideBySide ? (width - spacing) / 2 : width

                Card {
                    id: running
                    objectName: "runningOrders"
                    width: lists.cellWidth
                    height: Math.max(runningBody.implicitHeight + 32, lists.sideBySide ? latest.contentHeight : 0)
                    Column {
                        id: runningBody
                        x: 16; y: 16
                        width: parent.width - 32
                        spacing: 12
                        Item {
                            width: parent.width
                            height: 24
                            Text { textFormat: Text.PlainText; text: "Running orders"; color: Theme.ink; font.family: Theme.fontFamily; font.pixelSize: 16; font.bold: true }
                            Text {
                                textFormat: Text.PlainText
                                objectName: "runningCount"
                                anchors.right: parent.right
                                text: home.runningCount
                                color: Theme.accent
                                font.family: Theme.fontFamily
                                font.pixelSize: 16
                                font.bold: true
                            }
                        }
                        StateCountsBar { width: parent.width }
                        Text {
                            textFormat: Text.PlainText
                            visible: home.runningOrders.length === 0
                            text: "No running orders"
                            color: Theme.muted
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
                        }
                        Repeater {
                            model: home.runningOrders
                            delegate: Item {
                                required property var modelData
                                objectName: "running_" + modelData.place
                                width: runningBody.width
                                height: 44
                                Column {
                                    anchors.left: parent.left
                                    anchors.right: pill.left
                                    anchors.rightMargin: 8
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 2
                                    Text {
                                        textFormat: Text.PlainText
                                        width: parent.width
                                        elide: Text.ElideRight
                                        text: modelData.label
                                        color: Theme.ink
                                        font.family: Theme.fontFamily
                                        font.pixelSize: 15
                                        font.bold: true
                                    }
                                    Text {
                                        textFormat: Text.PlainText
                                        width: parent.width
                                        elide: Text.ElideRight
                                        text: modelData.line
                                        color: modelData.old ? Theme.red : Theme.muted
                                        font.family: Theme.fontFamily
                                        font.pixelSize: 13
                                    }
                                }
                                Pill {
                                    id: pill
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: modelData.stateLabel
                                    tone: Theme.stateColor(modelData.state)
                                }
                            }
                        }
                    }
                }

                Card {
                    id: latest
                    objectName: "latestBills"
                    visible: home.showLatestBills
                    readonly property real contentHeight: billsBody.implicitHeight + 32
                    width: lists.cellWidth
                    height: Math.max(contentHeight, lists.sideBySide ? runningBody.implicitHeight + 32 : 0)
                    Column {
                        id: billsBody
                        x: 16; y: 16
                        width: parent.width - 32
                        spacing: 12
                        Text { textFormat: Text.PlainText; text: "Latest bills"; height: 24; color: Theme.ink; font.family: Theme.fontFamily; font.pixelSize: 16; font.bold: true }
                        Text {
                            textFormat: Text.PlainText
                            visible: home.latestBills.length === 0 && home.problem.length === 0
                            text: "No bills yet today"
                            color: Theme.muted
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
                        }
                        ErrorLine { objectName: "latestBillsProblem"; width: parent.width; text: home.problem }
                        Repeater {
                            model: home.latestBills
                            delegate: Item {
                                required property var modelData
                                objectName: "latest_" + modelData.id
                                width: billsBody.width
                                height: 44
                                Column {
                                    anchors.left: parent.left
                                    anchors.right: amount.left
                                    anchors.rightMargin: 8
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 2
                                    Text {
                                        textFormat: Text.PlainText
                                        width: parent.width
                                        elide: Text.ElideRight
                                        text: modelData.title
                                        color: modelData.voided ? Theme.red : Theme.ink
                                        font.family: Theme.fontFamily
                                        font.pixelSize: 15
                                        font.bold: true
                                    }
                                    Text {
                                        textFormat: Text.PlainText
                                        text: modelData.time
                                        color: Theme.muted
                                        font.family: Theme.fontFamily
                                        font.pixelSize: 13
                                    }
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    id: amount
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: modelData.total
                                    color: Theme.ink
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 15
                                    font.bold: true
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}

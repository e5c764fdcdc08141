import QtQuick
import Kelvora

// The end of the day: today's takings, counting the cash drawer, and the closes saved before.
Rectangle {
    id: screen
    signal closed()
    readonly property DayCloseController day: DayCloseFactory.make(AppState, screen)
    color: Theme.page
    focus: true
    Keys.onEscapePressed: closed()

    Connections {
        target: screen.day
        function onMessage(text) { Toasts.show(text, 3) }
    }

    ScreenBar {
        id: bar
        width: parent.width
        title: "Day close"
        onBack: screen.closed()
    }

    component FigureRow: Item {
        property string label
        property string value
        property color tone: Theme.ink
        property bool strong: false
        width: parent.width
        height: 30
        Text {
            textFormat: Text.PlainText
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: parent.label
            color: parent.strong ? Theme.ink : Theme.muted
            font.family: Theme.fontFamily
            font.pixelSize: parent.strong ? 16 : 14
            font.bold: parent.strong
        }
        Text {
            textFormat: Text.PlainText
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: parent.value
            color: parent.tone
            font.family: Theme.fontFamily
            font.pixelSize: parent.strong ? 16 : 14
            font.bold: parent.strong
        }
    }

    KeepFocusInView { flickable: page }
    Flickable {
        id: page
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: column.implicitHeight + 48
        clip: true
        Column {
            id: column
            width: Math.min(parent.width - 32, 640)
            x: (parent.width - width) / 2
            spacing: 8

            Card {
                objectName: "todayCard"
                width: parent.width
                height: figures.implicitHeight + 28
                Column {
                    id: figures
                    x: 18; y: 14
                    width: parent.width - 36
                    FigureRow { objectName: "sales"; label: "Today's sales"; value: screen.day.salesText; strong: true }
                    FigureRow { label: "Cash"; value: screen.day.cashText }
                    FigureRow { label: "UPI"; value: screen.day.upiText }
                    FigureRow { label: "Card"; value: screen.day.cardText }
                    FigureRow {
                        objectName: "online"
                        visible: screen.day.hasOnline
                        label: "To receive from Swiggy / Zomato"
                        value: screen.day.onlineText
                    }
                    FigureRow { label: "Bills"; value: screen.day.billsText }
                    FigureRow { objectName: "voided"; label: "Voided"; value: screen.day.voidedText; tone: Theme.red }
                }
            }

            Text {
                textFormat: Text.PlainText
                topPadding: 14
                text: "Cash drawer"
                color: Theme.ink
                font.family: Theme.fontFamily
                font.pixelSize: 17
                font.bold: true
            }
            FieldLabel { text: "Opening cash (float) ₹"; width: parent.width }
            AppField {
                objectName: "opening"
                width: parent.width
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                text: screen.day.openingText
                onTextEdited: screen.day.openingText = text
            }
            FigureRow {
                objectName: "expected"
                height: 40
                label: "Expected in drawer"
                value: screen.day.expectedText
                strong: true
            }
            FieldLabel { text: "Cash counted ₹"; width: parent.width }
            AppField {
                objectName: "counted"
                width: parent.width
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                text: screen.day.countedText
                onTextEdited: screen.day.countedText = text
            }
            FigureRow {
                objectName: "result"
                visible: screen.day.hasResult
                height: 36
                label: screen.day.resultLabel
                value: screen.day.resultAmount
                tone: screen.day.resultMatches ? Theme.green : Theme.red
                strong: true
            }

            FieldLabel { text: "Note (optional)"; width: parent.width; topPadding: 6 }
            AppField {
                objectName: "note"
                width: parent.width
                text: screen.day.noteText
                onTextEdited: screen.day.noteText = text
            }
            ErrorLine { objectName: "error"; width: parent.width; text: screen.day.error }
            Item { width: 1; height: 4 }
            AccentButton {
                objectName: "save"
                width: parent.width
                text: "Save day close"
                onClicked: screen.day.save()
            }

            Text {
                textFormat: Text.PlainText
                visible: screen.day.previousCloses.length > 0
                topPadding: 18
                text: "Previous closes"
                color: Theme.ink
                font.family: Theme.fontFamily
                font.pixelSize: 17
                font.bold: true
            }
            Repeater {
                model: screen.day.previousCloses
                delegate: Card {
                    id: close
                    required property var modelData
                    required property int index
                    objectName: "close_" + index
                    width: column.width
                    height: lines.implicitHeight + 24
                    Column {
                        id: lines
                        x: 16; y: 12
                        width: parent.width - 32
                        spacing: 4
                        Row {
                            width: parent.width
                            spacing: 8
                            Text {
                                textFormat: Text.PlainText
                                text: close.modelData.closedAt
                                color: Theme.ink
                                font.family: Theme.fontFamily
                                font.pixelSize: 15
                                font.bold: true
                            }
                            Text {
                                textFormat: Text.PlainText
                                anchors.baseline: parent.children[0].baseline
                                width: parent.width - parent.children[0].width - parent.spacing
                                elide: Text.ElideRight
                                text: close.modelData.user
                                color: Theme.muted
                                font.family: Theme.fontFamily
                                font.pixelSize: 13
                            }
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "summary"
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: close.modelData.summary
                            color: Theme.ink
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
                        }
                        Text {
                            textFormat: Text.PlainText
                            visible: text.length > 0
                            width: parent.width
                            wrapMode: Text.Wrap
                            text: close.modelData.noteText
                            color: Theme.muted
                            font.family: Theme.fontFamily
                            font.pixelSize: 13
                        }
                    }
                }
            }
        }
    }
}

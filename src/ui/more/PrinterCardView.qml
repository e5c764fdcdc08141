import QtQuick
import QtQuick.Controls.Basic
import Kelvora

// One printer's card: connection, address or chosen printer, paper width and the test print.
Card {
    id: view
    property PrinterCard card
    property PrinterController printers
    objectName: "card_" + card.prefix
    height: body.implicitHeight + 36

    Column {
        id: body
        x: 18; y: 18
        width: parent.width - 36
        spacing: 10

        Column {
            width: parent.width
            spacing: 2
            Text {
                textFormat: Text.PlainText
                width: parent.width
                elide: Text.ElideRight
                text: view.card.title
                color: Theme.ink
                font.family: Theme.fontFamily
                font.pixelSize: 17
                font.bold: true
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                wrapMode: Text.Wrap
                text: view.card.subtitle
                color: Theme.muted
                font.family: Theme.fontFamily
                font.pixelSize: 13
            }
        }

        Segmented {
            objectName: view.card.prefix + "_type"
            width: parent.width
            model: ["Network / WiFi", "USB (Windows)", "Bluetooth"]
            disabled: view.printers.bluetoothAvailable ? [] : [2]
            currentIndex: view.card.typeIndex
            onChosen: (index) => view.card.typeIndex = index
        }

        // Network
        Row {
            visible: view.card.typeIndex === 0
            width: parent.width
            spacing: 10
            Column {
                width: parent.width - 120 - parent.spacing
                spacing: 6
                FieldLabel { text: "Printer IP address"; width: parent.width }
                AppField {
                    objectName: view.card.prefix + "_host"
                    width: parent.width
                    placeholderText: "192.168.1.50"
                    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                    text: view.card.host
                    onTextEdited: view.card.host = text
                }
            }
            Column {
                width: 120
                spacing: 6
                FieldLabel { text: "Port"; width: parent.width }
                AppField {
                    objectName: view.card.prefix + "_port"
                    width: parent.width
                    inputMethodHints: Qt.ImhDigitsOnly
                    text: view.card.port
                    onTextEdited: view.card.port = text
                }
            }
        }

        // Installed in the system
        Column {
            visible: view.card.typeIndex === 1
            width: parent.width
            spacing: 6
            FieldLabel { text: "Printer installed in Windows"; width: parent.width }
            Row {
                width: parent.width
                spacing: 8
                ChoiceBox {
                    objectName: view.card.prefix + "_usb"
                    width: parent.width - 48
                    placeholder: "Choose a printer"
                    model: view.card.usbChoices
                    currentIndex: view.card.usbIndex
                    onActivated: (index) => view.card.chooseUsb(index)
                }
                RefreshButton {
                    objectName: view.card.prefix + "_usbRefresh"
                    anchors.verticalCenter: parent.verticalCenter
                    loading: view.printers.loading
                    onClicked: view.printers.reloadLists()
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: view.card.prefix + "_usbEmpty"
                visible: text.length > 0
                width: parent.width
                wrapMode: Text.Wrap
                text: view.card.usbEmptyText
                color: Theme.muted
                font.family: Theme.fontFamily
                font.pixelSize: 13
            }
        }

        // Bluetooth
        Column {
            visible: view.card.typeIndex === 2
            width: parent.width
            spacing: 6
            FieldLabel { text: "Paired Bluetooth printer"; width: parent.width }
            Row {
                width: parent.width
                spacing: 8
                ChoiceBox {
                    objectName: view.card.prefix + "_bt"
                    width: parent.width - 48
                    placeholder: "Choose a printer"
                    model: view.card.btChoices
                    currentIndex: view.card.btIndex
                    onActivated: (index) => view.card.chooseBt(index)
                }
                RefreshButton {
                    objectName: view.card.prefix + "_btRefresh"
                    anchors.verticalCenter: parent.verticalCenter
                    loading: view.printers.loading
                    onClicked: view.printers.reloadLists()
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: view.card.prefix + "_btEmpty"
                visible: text.length > 0
                width: parent.width
                wrapMode: Text.Wrap
                text: view.card.btEmptyText
                color: Theme.muted
                font.family: Theme.fontFamily
                font.pixelSize: 13
            }
        }

        FieldLabel { text: "Paper width"; width: parent.width }
        Segmented {
            objectName: view.card.prefix + "_width"
            width: Math.min(parent.width, 260)
            model: ["58 mm", "80 mm"]
            currentIndex: view.card.widthIndex
            onChosen: (index) => view.card.widthIndex = index
        }

        Item { width: 1; height: 2 }
        Row {
            width: parent.width
            spacing: 14
            OutlineButton {
                objectName: view.card.prefix + "_test"
                implicitHeight: 42
                width: 130
                text: "Test print"
                onClicked: view.card.testPrint()
            }
            Text {
                textFormat: Text.PlainText
                objectName: view.card.prefix + "_status"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 130 - parent.spacing
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                text: view.card.status
                color: view.card.statusKind === "ok" ? Theme.green
                     : view.card.statusKind === "error" ? Theme.red : Theme.muted
                font.family: Theme.fontFamily
                font.pixelSize: 13
            }
        }
    }
}

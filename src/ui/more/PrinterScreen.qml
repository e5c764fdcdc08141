import QtQuick
import Kelvora

// The bill and kitchen printers; every change is stored as it is made.
Rectangle {
    id: screen
    signal closed()
    color: Theme.page
    focus: true
    Keys.onEscapePressed: closed()

    PrinterController { id: printerModel; state: AppState; printing: Printing }

    ScreenBar {
        id: bar
        width: parent.width
        title: "Printers"
        onBack: screen.closed()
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
            width: Math.min(parent.width - 32, 720)
            x: (parent.width - width) / 2
            spacing: 16
            PrinterCardView { width: parent.width; card: printerModel.bill; printers: printerModel }
            PrinterCardView { width: parent.width; card: printerModel.kot; printers: printerModel }
            Card {
                objectName: "routes"
                visible: printerModel.showRoutes
                width: parent.width
                height: visible ? routeColumn.implicitHeight + 32 : 0
                Column {
                    id: routeColumn
                    x: 16; y: 16
                    width: parent.width - 32
                    spacing: 10
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        text: "Where each person prints"
                        color: Theme.ink
                        font.family: Theme.fontFamily
                        font.pixelSize: 16
                        font.bold: true
                    }
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: "Prints from phones and other devices come to this device and print on the printer you choose here."
                        color: Theme.muted
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                    }
                    Repeater {
                        model: printerModel.routes
                        delegate: Flow {
                            id: routeRow
                            required property var modelData
                            width: routeColumn.width
                            spacing: 10
                            Text {
                                textFormat: Text.PlainText
                                width: Math.min(routeRow.width, 160)
                                height: 52
                                verticalAlignment: Text.AlignVCenter
                                elide: Text.ElideRight
                                text: routeRow.modelData.name
                                color: Theme.ink
                                font.family: Theme.fontFamily
                                font.pixelSize: 15
                                font.bold: true
                            }
                            Repeater {
                                model: [{ kind: "bill", label: "Bill: " }, { kind: "kot", label: "KOT: " }]
                                delegate: Row {
                                    required property var modelData
                                    spacing: 6
                                    Text {
                                        textFormat: Text.PlainText
                                        height: 52
                                        verticalAlignment: Text.AlignVCenter
                                        text: modelData.label
                                        color: Theme.muted
                                        font.family: Theme.fontFamily
                                        font.pixelSize: 14
                                    }
                                    ChoiceBox {
                                        objectName: "route_" + routeRow.modelData.name + "_" + modelData.kind
                                        width: 160
                                        model: ["Bill printer", "KOT printer"]
                                        currentIndex: routeRow.modelData[modelData.kind]
                                        onActivated: (index) => printerModel.setRouteOf(routeRow.modelData.name, modelData.kind, index)
                                    }
                                }
                            }
                        }
                    }
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "printerNote"
                width: parent.width
                leftPadding: 4
                rightPadding: 4
                wrapMode: Text.Wrap
                text: "Works with ESC/POS thermal printers (almost all 58 mm and 80 mm receipt printers). USB printers must be installed in Windows first; they then appear in the list. Bluetooth printers must be paired in the phone settings first (Android)."
                color: Theme.muted
                font.family: Theme.fontFamily
                font.pixelSize: 13
            }
        }
    }
}

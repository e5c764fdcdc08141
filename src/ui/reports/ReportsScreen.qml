import QtQuick
import Kelvora

// Sales of a period: the period and report kind chips, the summary figures, the report table
// or the bill list, and the export of the table.
Item {
    id: screen
    readonly property bool desktop: Theme.isDesktop(width)
    property alias controller: reports
    property alias rangePicker: picker

    ReportsController { id: reports; state: AppState }

    function exportAs(pdf) {
        const prepared = reports.prepareExport(pdf)
        if (prepared.error) {
            Toasts.show(prepared.error, 4)
            return
        }
        saveDialog.active = true
        const dialog = saveDialog.item
        dialog.title = prepared.title
        dialog.currentFolder = prepared.folder
        dialog.selectedFile = prepared.file
        dialog.open()
    }

    ListView {
        id: list
        objectName: "reportList"
        anchors.top: parent.top
        anchors.bottom: exportBar.top
        width: parent.width
        clip: true
        spacing: 8
        model: reports.showBillList ? reports.bills : null
        cacheBuffer: 400

        header: Column {
            x: 24
            width: list.width - 48
            topPadding: 20
            bottomPadding: 12
            spacing: 14

            Text {
                textFormat: Text.PlainText
                text: "Reports"
                color: Theme.ink
                font.family: Theme.fontFamily
                font.pixelSize: 22
                font.bold: true
                font.letterSpacing: -0.3
            }
            ChipRow {
                objectName: "periodChips"
                width: parent.width
                namePrefix: "period"
                model: reports.periodChips
                selected: reports.selectedChip
                onChosen: (index) => {
                    if (index < 5) {
                        reports.choosePeriod(index)
                    } else {
                        reports.openPicker()
                        picker.open()
                    }
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "periodText"
                text: reports.periodText
                color: Theme.muted
                font.family: Theme.fontFamily
                font.pixelSize: 13
            }
            Grid {
                id: summary
                columns: 3
                spacing: 12
                width: parent.width
                readonly property real cellWidth: (width - 2 * spacing) / 3
                Repeater {
                    model: [
                        { name: "sales", caption: "Sales", value: reports.salesText, tone: Theme.green },
                        { name: "bills", caption: "Bills", value: reports.billsText, tone: Theme.ink },
                        { name: "gst", caption: "GST", value: reports.gstText, tone: Theme.ink },
                        { name: "discount", caption: "Discount", value: reports.discountText, tone: Theme.ink },
                        { name: "voided", caption: "Voided", value: reports.voidedText, tone: reports.anyVoided ? Theme.red : Theme.ink }
                    ]
                    delegate: Card {
                        required property var modelData
                        objectName: "summary_" + modelData.name
                        width: summary.cellWidth
                        height: screen.desktop ? 78 : 70
                        Column {
                            x: 14
                            width: parent.width - 28
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 4
                            Text {
                                textFormat: Text.PlainText
                                text: modelData.caption
                                color: Theme.muted
                                font.family: Theme.fontFamily
                                font.pixelSize: 12
                            }
                            Text {
                                textFormat: Text.PlainText
                                objectName: "value"
                                width: parent.width
                                height: screen.desktop ? 30 : 24
                                verticalAlignment: Text.AlignVCenter
                                // A year's figures shrink to fit a phone's narrow cards.
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: 10
                                elide: Text.ElideRight
                                text: modelData.value
                                color: modelData.tone
                                font.family: Theme.fontFamily
                                font.pixelSize: screen.desktop ? 22 : 17
                                font.bold: true
                            }
                        }
                    }
                }
            }
            ChipRow {
                objectName: "kindChips"
                width: parent.width
                namePrefix: "kind"
                model: reports.kindChips
                selected: reports.kindIndex
                onChosen: (index) => reports.chooseKind(index)
            }
            Text {
                textFormat: Text.PlainText
                objectName: "emptyText"
                visible: reports.tableProblem.length === 0
                         && (reports.showBillList ? !reports.hasBills : reports.tableRows.length === 0)
                topPadding: 12
                text: "No bills in this period"
                color: Theme.muted
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
            Text {
                textFormat: Text.PlainText
                objectName: "tableProblem"
                visible: text.length > 0
                width: parent.width
                wrapMode: Text.Wrap
                text: reports.tableProblem
                color: Theme.red
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
            ReportTable {
                objectName: "reportTable"
                visible: !reports.showBillList && reports.tableRows.length > 0
                width: parent.width
                headers: reports.tableHeaders
                rows: reports.tableRows
                total: reports.tableTotal
            }
        }

        delegate: Item {
            id: bill
            required property var billId
            required property string number
            required property bool voided
            required property string line
            required property string total
            objectName: "bill_" + billId
            width: list.width
            height: 66
            // Tab reaches every bill; Enter opens it.
            activeFocusOnTab: true
            Keys.onReturnPressed: Navigator.openBill(bill.billId)
            Keys.onEnterPressed: Navigator.openBill(bill.billId)
            Card {
                x: 24
                width: parent.width - 48
                height: parent.height
                MouseArea { anchors.fill: parent; onClicked: Navigator.openBill(bill.billId) }
                FocusRing { target: bill }
                Column {
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    anchors.right: amount.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 3
                    Row {
                        spacing: 8
                        Text {
                            textFormat: Text.PlainText
                            text: bill.number
                            font.strikeout: bill.voided
                            color: bill.voided ? Theme.muted : Theme.ink
                            font.family: Theme.fontFamily
                            font.pixelSize: 15
                            font.bold: true
                        }
                        Rectangle {
                            visible: bill.voided
                            anchors.verticalCenter: parent.verticalCenter
                            width: voidTag.implicitWidth + 10
                            height: voidTag.implicitHeight + 4
                            radius: 4
                            color: Theme.paleRed
                            Text {
                                textFormat: Text.PlainText
                                id: voidTag
                                anchors.centerIn: parent
                                text: "VOID"
                                color: Theme.red
                                font.family: Theme.fontFamily
                                font.pixelSize: 10
                                font.bold: true
                            }
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        elide: Text.ElideRight
                        text: bill.line
                        color: Theme.muted
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    id: amount
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    text: bill.total
                    font.strikeout: bill.voided
                    color: bill.voided ? Theme.muted : Theme.ink
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    font.bold: true
                }
            }
        }
        footer: Item { width: 1; height: 16 }
    }

    // The exports stay in reach below however long the list is; on a phone they sit above the
    // floating tab bar.
    Rectangle {
        id: exportBar
        anchors.bottom: parent.bottom
        width: parent.width
        height: 72 + (screen.desktop ? 0 : 88)
        color: Theme.page
        Rectangle { width: parent.width; height: 1; color: Theme.line }
        Row {
            x: 24; y: 12
            spacing: 12
            readonly property real buttonWidth: Math.min(200, (screen.width - 48 - spacing) / 2)
            OutlineButton {
                objectName: "exportExcel"
                width: parent.buttonWidth
                text: "Excel"
                enabled: reports.hasBills
                onClicked: screen.exportAs(false)
            }
            OutlineButton {
                objectName: "exportPdf"
                width: parent.buttonWidth
                text: "PDF"
                enabled: reports.hasBills
                onClicked: screen.exportAs(true)
            }
        }
    }

    RangePickerDialog {
        id: picker
        objectName: "rangePicker"
        picker: reports.picker
        onChosen: reports.applyPicker()
    }

    Loader {
        id: saveDialog
        objectName: "saveDialogLoader"
        active: false
        source: "ExportSaveDialog.qml"
        onLoaded: item.reports = reports
    }
}

import QtQuick
import Kelvora

// A report table in a card: a tinted header, one line per row and the total row; it scrolls
// sideways when wider than the card. The first column is left-aligned, the others right.
Card {
    id: table
    property var headers: []
    property var rows: []
    property var total: []
    // Every column but the first is as wide as its heading needs, at least 118 (88 on a phone,
    // so that a day's bills and sales fit without swiping); the first takes what is left, at
    // least 170 (110 on a phone).
    readonly property bool narrow: inner.width < 500
    readonly property real othersWidth: headers.reduce((sum, h, i) => sum + (i === 0 ? 0 : otherWidth(h)), 0)
    readonly property real firstWidth: Math.max(narrow ? 110 : 170, inner.width - 32 - othersWidth)
    height: body.height + 2

    function otherWidth(heading) { return Math.max(narrow ? 88 : 118, Math.ceil(metrics.advanceWidth(heading)) + 20) }
    function columnWidth(index) { return index === 0 ? firstWidth : otherWidth(headers[index] || "") }

    FontMetrics {
        id: metrics
        font.family: Theme.fontFamily
        font.pixelSize: 14
        font.bold: true
    }

    component Line: Rectangle {
        id: line
        property var cells: []
        property bool bold: false
        width: body.width
        height: 40
        Row {
            x: 16
            height: parent.height
            Repeater {
                model: line.cells
                delegate: Text {
                    textFormat: Text.PlainText
                    required property string modelData
                    required property int index
                    width: table.columnWidth(index)
                    height: parent.height
                    verticalAlignment: Text.AlignVCenter
                    horizontalAlignment: index === 0 ? Text.AlignLeft : Text.AlignRight
                    elide: index === 0 ? Text.ElideRight : Text.ElideNone
                    rightPadding: index === 0 ? 8 : 0
                    text: modelData
                    color: Theme.ink
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.bold: line.bold
                }
            }
        }
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.line }
    }

    Flickable {
        id: inner
        objectName: "tableScroll"
        x: 0
        width: parent.width
        height: body.height
        contentWidth: body.width
        contentHeight: body.height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Column {
            id: body
            width: table.firstWidth + table.othersWidth + 32
            Line {
                objectName: "tableHeader"
                cells: table.headers
                bold: true
                color: Theme.tint
                radius: 0
            }
            Repeater {
                model: table.rows
                delegate: Line {
                    required property var modelData
                    cells: modelData
                    color: Theme.white
                }
            }
            Line {
                objectName: "tableTotal"
                visible: table.total.length > 0
                cells: table.total
                bold: true
                color: Theme.warmHeader
            }
        }
    }
}

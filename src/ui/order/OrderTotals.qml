import QtQuick
import Kelvora

// The totals rows of an order, the total last and large.
Column {
    id: totals
    property var rows: []
    spacing: 4
    Repeater {
        model: totals.rows
        delegate: Item {
            required property var modelData
            width: totals.width
            height: value.implicitHeight
            Text {
                textFormat: Text.PlainText
                text: modelData.label
                color: modelData.strong ? Theme.ink : Theme.muted
                font.family: Theme.fontFamily
                font.pixelSize: modelData.strong ? 20 : 14
                font.bold: modelData.strong
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                textFormat: Text.PlainText
                id: value
                anchors.right: parent.right
                text: modelData.value
                color: Theme.ink
                font.family: Theme.fontFamily
                font.pixelSize: modelData.strong ? 22 : 14
                font.bold: modelData.strong
            }
        }
    }
}

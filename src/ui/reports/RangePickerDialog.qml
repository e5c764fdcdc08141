import QtQuick
import Kelvora

// Picks a range of whole days, one month at a time: the first tap starts it, the second ends it.
AppDialog {
    id: dialog
    property RangePicker picker
    signal chosen()
    title: "Custom range"
    width: Math.min(380, parent ? parent.width - 32 : 380)

    Item {
        width: parent.width
        height: 40
        IconButton {
            objectName: "previousMonth"
            iconName: "back"
            enabled: dialog.picker && dialog.picker.canGoBack
            opacity: enabled ? 1 : 0.3
            anchors.left: parent.left
            onClicked: dialog.picker.previousMonth()
        }
        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: dialog.picker ? dialog.picker.monthTitle : ""
            color: Theme.ink
            font.family: Theme.fontFamily
            font.pixelSize: 16
            font.bold: true
        }
        IconButton {
            objectName: "nextMonth"
            iconName: "back"
            rotation: 180
            enabled: dialog.picker && dialog.picker.canGoForward
            opacity: enabled ? 1 : 0.3
            anchors.right: parent.right
            onClicked: dialog.picker.nextMonth()
        }
    }
    Grid {
        id: month
        columns: 7
        width: parent.width
        readonly property real cell: width / 7
        Repeater {
            model: dialog.picker ? dialog.picker.weekdays : []
            delegate: Text {
                textFormat: Text.PlainText
                required property string modelData
                width: month.cell
                height: 28
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: modelData
                color: Theme.muted
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.bold: true
            }
        }
        Repeater {
            model: dialog.picker ? dialog.picker.days : []
            delegate: Item {
                required property var modelData
                required property int index
                objectName: "day_" + modelData.day
                width: month.cell
                height: 38
                Rectangle {
                    visible: modelData.within
                    anchors.fill: parent
                    anchors.topMargin: 3
                    anchors.bottomMargin: 3
                    color: Theme.tint
                }
                Rectangle {
                    visible: modelData.edge
                    anchors.centerIn: parent
                    width: 34; height: 34; radius: 17
                    color: Theme.accent
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: modelData.day
                    color: modelData.edge ? Theme.white : modelData.selectable ? Theme.ink : Theme.line
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.bold: modelData.edge
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: modelData.selectable
                    onClicked: dialog.picker.tap(index)
                }
            }
        }
    }
    Text {
        textFormat: Text.PlainText
        objectName: "rangeText"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: dialog.picker ? dialog.picker.rangeText : ""
        color: Theme.ink
        font.family: Theme.fontFamily
        font.pixelSize: 14
        font.bold: true
    }
    DialogButtons {
        width: parent.width
        acceptText: "Apply"
        onCancelClicked: dialog.close()
        onAcceptClicked: { dialog.close(); dialog.chosen() }
    }
}

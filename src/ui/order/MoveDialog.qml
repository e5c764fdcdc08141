import QtQuick
import QtQuick.Controls.Basic
import Kelvora

// Move a table's order to another table, or merge it into a running one.
AppDialog {
    id: dialog
    property alias choices: choices
    signal moved(string message)
    title: choices.title
    error: choices.error
    width: 460

    MoveChoices { id: choices; state: AppState }

    function openFor(place) {
        choices.place = place
        choices.reset()
        open()
    }

    Flow {
        width: parent.width
        spacing: 8
        Repeater {
            model: choices.tables
            delegate: Rectangle {
                required property var modelData
                objectName: "move" + modelData.table
                width: label.implicitWidth + 24; height: 38; radius: 19
                color: modelData.running ? Theme.tint : Theme.white
                border.color: modelData.running ? Theme.peach : Theme.line
                Text {
                    textFormat: Text.PlainText
                    id: label
                    anchors.centerIn: parent
                    text: modelData.text
                    color: Theme.ink
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.bold: modelData.running
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        // A move the store refused keeps the dialog open with its reason.
                        const message = choices.moveTo(modelData.table)
                        if (choices.error.length === 0) {
                            dialog.close()
                            dialog.moved(message)
                        }
                    }
                }
            }
        }
    }
    actions: OutlineButton {
        anchors.right: parent.right
        width: 104
        text: "Cancel"
        onClicked: dialog.close()
    }
}

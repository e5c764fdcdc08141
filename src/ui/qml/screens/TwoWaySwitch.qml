import QtQuick
import Kelvora

// Two side-by-side choices, the chosen one filled.
Rectangle {
    id: choice
    property string first
    property string second
    property bool secondChosen: false
    signal chosen(bool second)
    width: parent ? parent.width : 300
    height: 44
    radius: 12
    color: Theme.page
    border.color: Theme.line

    Row {
        anchors.fill: parent
        anchors.margins: 3
        Repeater {
            model: [choice.first, choice.second]
            delegate: Rectangle {
                required property string modelData
                required property int index
                readonly property bool on: (index === 1) === choice.secondChosen
                width: (choice.width - 6) / 2
                height: choice.height - 6
                radius: 10
                color: on ? Theme.ink : "transparent"
                Text {
                    anchors.centerIn: parent
                    text: modelData
                    color: parent.on ? Theme.white : Theme.ink
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.bold: true
                }
                MouseArea { anchors.fill: parent; onClicked: choice.chosen(index === 1) }
            }
        }
    }
}

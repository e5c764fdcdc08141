import QtQuick
import Kelvora

// Counts of running orders by state; tapping it opens the orders board.
Item {
    id: bar
    implicitHeight: flow.implicitHeight
    StateCountsView { id: counts; state: AppState }

    Flow {
        id: flow
        width: parent.width
        spacing: 8
        Repeater {
            model: counts.chips
            delegate: Pill {
                required property var modelData
                text: modelData.text
                tone: Theme.stateColor(modelData.state)
                height: 28
            }
        }
        Text {
            textFormat: Text.PlainText
            height: 28
            verticalAlignment: Text.AlignVCenter
            text: "Orders board ›"
            color: Theme.ink
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.bold: true
        }
    }
    MouseArea { anchors.fill: parent; onClicked: Navigator.openBoard() }
}

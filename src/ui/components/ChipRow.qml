import QtQuick
import Kelvora

// A sideways-scrolling row of choice chips; the selected one is dark, as every selected chip.
ListView {
    id: chips
    property int selected: -1
    property string namePrefix: "chip"
    signal chosen(int index)
    orientation: ListView.Horizontal
    height: 38
    spacing: 8
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    // One stop of the Tab road: Left and Right choose the chip beside the selected one.
    activeFocusOnTab: true
    Keys.onLeftPressed: if (selected > 0) chosen(selected - 1)
    Keys.onRightPressed: if (selected < count - 1) chosen(selected + 1)
    // The chosen chip is brought into sight, also when chosen from elsewhere.
    onSelectedChanged: if (selected >= 0) positionViewAtIndex(selected, ListView.Contain)
    delegate: Rectangle {
        required property string modelData
        required property int index
        readonly property bool isSelected: index === chips.selected
        objectName: chips.namePrefix + "_" + index
        width: label.implicitWidth + 28
        height: chips.height
        radius: height / 2
        color: isSelected ? Theme.ink : Theme.white
        border.color: isSelected ? Theme.ink : Theme.line
        Text {
            textFormat: Text.PlainText
            id: label
            anchors.centerIn: parent
            text: modelData
            color: isSelected ? Theme.white : Theme.ink
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.bold: isSelected
        }
        MouseArea { anchors.fill: parent; onClicked: chips.chosen(index) }
        FocusRing { target: chips; also: isSelected }
    }
}

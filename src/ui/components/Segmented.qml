import QtQuick
import Kelvora

// A row of equal choices of which one is taken; a choice listed in `disabled` shows faded and
// cannot be taken.
Rectangle {
    id: seg
    property var model: []
    property var disabled: []
    property int currentIndex: -1
    // Choices narrower than their words take two lines.
    readonly property bool tight: width / Math.max(1, model.length) < 130
    signal chosen(int index)
    implicitHeight: tight ? 54 : 44
    radius: 12
    color: Theme.page
    border.color: Theme.line
    // One stop of the Tab road: Left and Right take the choice beside the current one.
    activeFocusOnTab: true
    function step(by) {
        for (let i = currentIndex + by; i >= 0 && i < model.length; i += by)
            if (disabled.indexOf(i) < 0)
                return chosen(i)
    }
    Keys.onLeftPressed: step(-1)
    Keys.onRightPressed: step(1)
    FocusRing {}

    Row {
        x: 3; y: 3
        width: parent.width - 6
        height: parent.height - 6
        Repeater {
            model: seg.model
            delegate: Rectangle {
                id: option
                required property string modelData
                required property int index
                readonly property bool selected: index === seg.currentIndex
                readonly property bool off: seg.disabled.indexOf(index) >= 0
                objectName: seg.objectName + "_" + index
                width: parent.width / Math.max(1, seg.model.length)
                height: parent.height
                radius: 10
                color: selected ? Theme.white : "transparent"
                border.color: selected ? Theme.line : "transparent"
                Text {
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    width: parent.width - 8
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    text: option.modelData
                    color: option.off ? Theme.muted : option.selected ? Theme.accent : Theme.ink
                    opacity: option.off && !option.selected ? 0.45 : 1
                    font.family: Theme.fontFamily
                    font.pixelSize: seg.tight ? 13 : 14
                    font.bold: option.selected
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: !option.off
                    onClicked: seg.chosen(option.index)
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Kelvora

// A drop-down choice that looks like the text fields; shows the placeholder while nothing is
// chosen.
ComboBox {
    id: box
    property string placeholder
    implicitHeight: 52
    font.family: Theme.fontFamily
    font.pixelSize: 15
    displayText: currentIndex < 0 ? placeholder : currentText
    background: Rectangle {
        radius: Theme.fieldRadius
        color: Theme.white
        border.color: box.activeFocus || box.popup.visible ? Theme.accent : Theme.line
        border.width: box.activeFocus || box.popup.visible ? 1.6 : 1
    }
    contentItem: Text {
        textFormat: Text.PlainText
        leftPadding: 16
        rightPadding: 40
        text: box.displayText
        color: box.currentIndex < 0 ? Theme.muted : Theme.ink
        font: box.font
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    indicator: Icon {
        x: box.width - width - 14
        y: (box.height - height) / 2
        width: 18; height: 18
        name: "down"
        color: Theme.muted
    }
    delegate: ItemDelegate {
        required property var modelData
        required property int index
        width: box.width
        height: 44
        highlighted: box.highlightedIndex === index
        contentItem: Text {
            textFormat: Text.PlainText
            leftPadding: 6
            text: modelData
            color: Theme.ink
            font: box.font
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        background: Rectangle { color: parent.highlighted ? Theme.tint : Theme.white; radius: 8 }
    }
    popup.background: Rectangle { radius: 12; color: Theme.white; border.color: Theme.line }
}

import QtQuick
import Kelvora

// One line's quantity: a plus alone while the line is empty, else minus, the count and plus.
Row {
    id: stepper
    property int qty
    signal plus()
    signal minus()
    spacing: 6

    Rectangle {
        objectName: "minus"
        visible: stepper.qty > 0
        width: 36; height: 36; radius: 10
        color: minusArea.pressed ? Theme.peach : Theme.tint
        Icon { anchors.centerIn: parent; width: 18; height: 18; name: "minus"; color: Theme.accent }
        MouseArea { id: minusArea; anchors.fill: parent; onClicked: stepper.minus() }
    }
    Text {
        textFormat: Text.PlainText
        visible: stepper.qty > 0
        width: 26
        height: 36
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: stepper.qty
        color: Theme.ink
        font.family: Theme.fontFamily
        font.pixelSize: 15
        font.bold: true
    }
    Rectangle {
        objectName: "plus"
        width: 36; height: 36; radius: 10
        color: stepper.qty > 0 ? (plusArea.pressed ? Qt.darker(Theme.accent, 1.1) : Theme.accent)
                               : (plusArea.pressed ? Theme.peach : Theme.tint)
        Icon {
            anchors.centerIn: parent
            width: 18; height: 18
            name: "plus"
            color: stepper.qty > 0 ? Theme.white : Theme.accent
        }
        MouseArea { id: plusArea; anchors.fill: parent; onClicked: stepper.plus() }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Kelvora

// "Add discount" or "Change discount", with its percent sign.
Button {
    id: button
    objectName: "discountButton"
    implicitHeight: 38
    leftPadding: 8
    rightPadding: 10
    font.family: Theme.fontFamily
    font.pixelSize: 14
    font.bold: true
    contentItem: Row {
        spacing: 6
        Icon { width: 18; height: 18; name: "percent"; color: Theme.accent; anchors.verticalCenter: parent.verticalCenter }
        Text {
            textFormat: Text.PlainText
            text: button.text
            font: button.font
            color: Theme.accent
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    background: Rectangle { radius: 10; color: button.down ? Theme.tint : "transparent" }
}

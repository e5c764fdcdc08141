import QtQuick
import QtQuick.Controls.Basic
import Kelvora

// A button that is only its word, for actions inside a row.
Button {
    id: button
    property color tone: Theme.accent
    implicitHeight: 38
    leftPadding: 10
    rightPadding: 10
    font.family: Theme.fontFamily
    font.pixelSize: 14
    font.bold: true
    contentItem: Text {
        textFormat: Text.PlainText
        text: button.text
        font: button.font
        color: button.tone
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle { radius: 10; color: button.down ? Theme.tint : "transparent" }
}

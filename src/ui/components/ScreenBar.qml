import QtQuick
import Kelvora

// The top of a screen opened over the shell: back, the title, and the screen's actions at the
// right.
Item {
    id: bar
    property string title
    default property alias actions: actionRow.data
    signal back()
    height: 64

    Rectangle {
        id: backButton
        objectName: "back"
        x: 12
        width: 40; height: 40; radius: 12
        anchors.verticalCenter: parent.verticalCenter
        color: backArea.pressed ? Theme.tint : "transparent"
        Icon { anchors.centerIn: parent; width: 22; height: 22; name: "back" }
        MouseArea { id: backArea; anchors.fill: parent; onClicked: bar.back() }
    }
    Text {
        textFormat: Text.PlainText
        anchors.left: backButton.right
        anchors.leftMargin: 8
        anchors.right: actionRow.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        elide: Text.ElideRight
        text: bar.title
        color: Theme.ink
        font.family: Theme.fontFamily
        font.pixelSize: 22
        font.bold: true
        font.letterSpacing: -0.3
    }
    Row {
        id: actionRow
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
    }
}

import QtQuick
import Kelvora

// A full-width notice on a tinted card: an icon, the text, and an optional action at the right.
Card {
    id: notice
    property string text
    property string iconName
    property color tone: Theme.ink
    property color tint: Theme.tint
    property color edge: "transparent"
    property bool strong: false
    default property alias actions: actionRow.data
    color: tint
    height: Math.max(body.implicitHeight, actionRow.implicitHeight) + 28

    Rectangle {
        anchors.fill: parent
        anchors.bottomMargin: 1
        radius: notice.radius
        color: "transparent"
        border.color: notice.edge
        border.width: notice.edge.a > 0 ? 1 : 0
    }
    Icon {
        id: icon
        x: 16
        width: 22; height: 22
        anchors.verticalCenter: parent.verticalCenter
        name: notice.iconName
        color: notice.tone
    }
    Text {
        textFormat: Text.PlainText
        id: body
        anchors.left: icon.right
        anchors.leftMargin: 12
        anchors.right: actionRow.left
        anchors.rightMargin: actionRow.width > 0 ? 12 : 16
        anchors.verticalCenter: parent.verticalCenter
        wrapMode: Text.Wrap
        text: notice.text
        color: notice.tone
        font.family: Theme.fontFamily
        font.pixelSize: 14
        font.bold: notice.strong
    }
    Row {
        id: actionRow
        anchors.right: parent.right
        anchors.rightMargin: children.length > 0 ? 14 : 0
        anchors.verticalCenter: parent.verticalCenter
    }
}

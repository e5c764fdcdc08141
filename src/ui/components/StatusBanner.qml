import QtQuick
import Kelvora

// The warning strip at the top of the shell and the order screen; nothing when the status line
// is empty. A long line wraps on a phone rather than running off the edge.
Rectangle {
    id: banner
    objectName: "statusBanner"
    property string text
    property bool isError: false
    visible: text.length > 0
    height: visible ? Math.max(36, line.implicitHeight + 16) : 0
    color: isError ? Theme.paleRed : Theme.paleAmber

    Icon {
        id: sign
        x: 16
        width: 18; height: 18
        name: banner.isError ? "cloudoff" : "info"
        color: banner.isError ? Theme.red : Theme.amber
        anchors.verticalCenter: parent.verticalCenter
    }
    Text {
        id: line
        anchors.left: sign.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: banner.text
        color: banner.isError ? Theme.red : Theme.amber
        font.family: Theme.fontFamily
        font.pixelSize: 13
        font.bold: true
    }
}

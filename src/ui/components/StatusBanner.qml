import QtQuick
import Kelvora

// The one-line warning strip at the top of the shell and the order screen; nothing when the
// status line is empty.
Rectangle {
    id: banner
    property string text
    property bool isError: false
    visible: text.length > 0
    height: visible ? 36 : 0
    color: isError ? Theme.paleRed : Theme.paleAmber

    Row {
        anchors.verticalCenter: parent.verticalCenter
        x: 16
        spacing: 8
        Icon {
            width: 18; height: 18
            name: banner.isError ? "cloudoff" : "info"
            color: banner.isError ? Theme.red : Theme.amber
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            textFormat: Text.PlainText
            text: banner.text
            color: banner.isError ? Theme.red : Theme.amber
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.bold: true
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}

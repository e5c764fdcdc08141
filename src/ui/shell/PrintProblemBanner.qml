import QtQuick
import Kelvora

// A slip that did not print, in red under the status line, with Retry; nothing while every
// slip has printed.
Rectangle {
    id: banner
    objectName: "printProblemBanner"
    property alias problems: view
    // Where the keys go when the line leaves while Retry has them.
    property Item keysBackTo: null
    visible: view.text.length > 0
    onVisibleChanged: {
        if (!visible && retry.activeFocus && keysBackTo)
            keysBackTo.forceActiveFocus()
    }
    height: visible ? Math.max(48, Math.max(line.implicitHeight, retry.implicitHeight) + 12) : 0
    color: Theme.paleRed

    PrintProblems {
        id: view
        printing: Printing
    }
    Icon {
        id: sign
        x: 16
        width: 18; height: 18
        name: "info"
        color: Theme.red
        anchors.verticalCenter: parent.verticalCenter
    }
    Text {
        id: line
        anchors.left: sign.right
        anchors.leftMargin: 8
        anchors.right: retry.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: view.text
        color: Theme.red
        font.family: Theme.fontFamily
        font.pixelSize: 13
        font.bold: true
    }
    OutlineButton {
        id: retry
        objectName: "printRetryButton"
        text: "Retry"
        implicitHeight: 36
        width: 88
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        onClicked: view.retry()
    }
}

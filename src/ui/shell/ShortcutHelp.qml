import QtQuick
import QtQuick.Controls
import Kelvora

// F1: the keyboard shortcuts, exactly as they work.
AppDialog {
    id: dialog
    title: "Keyboard shortcuts"
    // Never wider than the window: on a phone the lines wrap and "Close" stays on screen.
    width: Math.min(580, Overlay.overlay ? Overlay.overlay.width - 24 : 580)

    Repeater {
        model: [
            "Everywhere",
            "  F1  this list     Ctrl+K  go to a screen, table or item",
            "  Ctrl+L  lock      Alt+1..4  Home, Tables, Reports, More",
            "Tables screen",
            "  type a table number, Enter opens it",
            "  T Takeaway   D Delivery   S Swiggy   Z Zomato",
            "Order screen",
            "  type a name or a code, Enter adds, Up/Down choose",
            "  F2 Cash   F3 UPI   F4 Card   F8 Hold   F9 Customer",
            "  F10 Discount   F6 Move table   / search   Esc back"
        ]
        delegate: Text {
            required property string modelData
            width: parent ? parent.width : implicitWidth
            wrapMode: Text.Wrap
            text: modelData
            color: modelData.startsWith(" ") ? Theme.ink : Theme.accent
            font.family: Theme.monoFamily
            font.pixelSize: 13
            font.bold: !modelData.startsWith(" ")
            textFormat: Text.PlainText
        }
    }
    OutlineButton {
        objectName: "closeHelp"
        anchors.right: parent.right
        width: 110
        text: "Close"
        onClicked: dialog.close()
    }
}

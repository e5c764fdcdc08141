import QtQuick
import QtQuick.Controls
import Kelvora

// F1 on the order screen: its own keys.
AppDialog {
    id: dialog
    title: "Keyboard shortcuts"
    // Never wider than the window: on a phone the lines wrap and "Close" stays on screen.
    width: Math.min(580, Overlay.overlay ? Overlay.overlay.width - 24 : 580)

    Repeater {
        model: [
            "Type to search (name or code), Enter adds, Up/Down choose",
            "/ or Ctrl+F  search box",
            "F2 Pay Cash   F3 Pay UPI   F4 Pay Card",
            "F8 Hold (KOT)   F9 Customer   F10 Discount   F6 Move table",
            "Esc  back (clears the search first)"
        ]
        delegate: Text {
            required property string modelData
            width: parent ? parent.width : implicitWidth
            wrapMode: Text.Wrap
            text: modelData
            color: Theme.ink
            font.family: Theme.monoFamily
            font.pixelSize: 13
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

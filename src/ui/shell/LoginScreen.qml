import QtQuick
import Kelvora

// The PIN lock: an on-screen keypad, six dots and the wrong-PIN mark. The keyboard's digits,
// Backspace and Enter work it too.
FocusScope {
    id: screen
    focus: true
    LoginController { id: pad; state: AppState }
    Keys.onPressed: (event) => {
        if (event.text.length === 1 && event.text >= "0" && event.text <= "9")
            pad.press(event.text)
        else if (event.key === Qt.Key_Backspace)
            pad.backspace()
        else if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && pad.okEnabled)
            pad.ok()
        else
            return
        event.accepted = true
    }

    AuthBackdrop { anchors.fill: parent }

    Flickable {
        anchors.fill: parent
        contentHeight: Math.max(height, column.implicitHeight + 64)
        Column {
            id: column
            width: Math.min(parent.width - 32, 420)
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(32, (screen.height - implicitHeight) / 2)
            spacing: 22

            AuthHeader {
                width: parent.width
                logoSize: 64
                title: AppState.businessName
                subtitle: "Enter your PIN"
            }
            Row {
                objectName: "dots"
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 14
                Repeater {
                    model: 6
                    Rectangle {
                        width: 14; height: 14; radius: 7
                        color: index < pad.typed ? Theme.accent : "transparent"
                        border.width: 1.5
                        border.color: pad.wrong ? Theme.red : (index < pad.typed ? Theme.accent : Theme.dimDot)
                    }
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "wrongPin"
                // Always laid out (a column skips an empty text's zero width): the pad stays put.
                width: parent.width
                height: 18
                horizontalAlignment: Text.AlignHCenter
                text: pad.wrong ? "Wrong PIN" : ""
                color: Theme.red
                font.family: Theme.fontFamily
                font.pixelSize: 14
                font.bold: true
            }
            Grid {
                anchors.horizontalCenter: parent.horizontalCenter
                columns: 3
                spacing: 12
                Repeater {
                    model: ["1", "2", "3", "4", "5", "6", "7", "8", "9", "⌫", "0", "OK"]
                    delegate: PadKey {
                        required property string modelData
                        objectName: "key_" + modelData
                        text: modelData
                        accent: modelData === "OK"
                        enabled: modelData !== "OK" || pad.okEnabled
                        onClicked: modelData === "OK" ? pad.ok() : modelData === "⌫" ? pad.backspace() : pad.press(modelData)
                    }
                }
            }
        }
    }
}

import QtQuick
import Kelvora

// The red line under a form's fields; takes no room while empty.
Text {
    textFormat: Text.PlainText
    visible: text.length > 0
    wrapMode: Text.Wrap
    color: Theme.red
    font.family: Theme.fontFamily
    font.pixelSize: 13
}

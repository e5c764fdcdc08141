import QtQuick
import Kelvora

// The small label over a field.
Text {
    textFormat: Text.PlainText
    color: Theme.muted
    font.family: Theme.fontFamily
    font.pixelSize: 13
    font.bold: true
    wrapMode: Text.Wrap
}

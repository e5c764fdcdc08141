import QtQuick
import Kelvora

// A tab whose screen has not been built yet shows its title.
Item {
    property string title
    Text {
        textFormat: Text.PlainText
        x: 24; y: 24
        text: parent.title
        color: Theme.ink
        font.family: Theme.fontFamily
        font.pixelSize: 22
        font.bold: true
        font.letterSpacing: -0.3
    }
}

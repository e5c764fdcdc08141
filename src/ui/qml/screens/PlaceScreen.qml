import QtQuick
import Kelvora

// An order opened from the shell; until the order screen exists it shows the place only.
Rectangle {
    id: screen
    property int place
    signal closed()
    color: Theme.page
    focus: true
    Keys.onEscapePressed: closed()

    Row {
        x: 16; y: 16
        spacing: 12
        OutlineButton { text: "Back"; width: 90; onClicked: screen.closed() }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: Format.placeLabel(screen.place)
            color: Theme.ink
            font.family: Theme.fontFamily
            font.pixelSize: 22
            font.bold: true
        }
    }
}

import QtQuick
import Kelvora

KelvoWordmarkPainter {
    property int wordWidth: 170
    width: wordWidth
    height: wordWidth * 150 / 500
    color: Theme.ink
}

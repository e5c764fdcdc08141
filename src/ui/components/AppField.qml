import QtQuick
import Kelvora
import QtQuick.Controls.Basic

// A text field: white, a line-coloured border, an accent border while focused.
TextField {
    id: field
    font.family: Theme.fontFamily
    font.pixelSize: 15
    color: Theme.ink
    placeholderTextColor: Theme.muted
    leftPadding: 16
    rightPadding: 16
    topPadding: 15
    bottomPadding: 15
    selectByMouse: true
    // Names and numbers are short; a pasted page of text is cut where it is typed.
    maximumLength: Theme.fieldLength
    background: Rectangle {
        radius: Theme.fieldRadius
        color: Theme.white
        border.color: field.activeFocus ? Theme.accent : Theme.line
        border.width: field.activeFocus ? 1.6 : 1
    }
}

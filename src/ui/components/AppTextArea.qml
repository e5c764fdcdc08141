import QtQuick
import QtQuick.Controls.Basic
import Kelvora

// A text field of several lines, looking like AppField.
TextArea {
    id: area
    property int lines: 2
    font.family: Theme.fontFamily
    font.pixelSize: 15
    color: Theme.ink
    placeholderTextColor: Theme.muted
    leftPadding: 16
    rightPadding: 16
    topPadding: 14
    bottomPadding: 14
    wrapMode: TextEdit.Wrap
    textFormat: TextEdit.PlainText
    selectByMouse: true
    implicitHeight: Math.max(contentHeight, lines * fontMetrics.lineSpacing) + topPadding + bottomPadding
    FontMetrics { id: fontMetrics; font: area.font }
    background: Rectangle {
        radius: Theme.fieldRadius
        color: Theme.white
        border.color: area.activeFocus ? Theme.accent : Theme.line
        border.width: area.activeFocus ? 1.6 : 1
    }
}

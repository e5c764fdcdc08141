import QtQuick
import Kelvora
import QtQuick.Controls
import QtQuick.Controls.Basic

// A white sheet rising from the bottom of the window, at most 720 wide.
Popup {
    id: sheet
    default property alias content: body.data
    // Sheets with fields stay above the on-screen keyboard.
    property bool aboveKeyboard: false
    readonly property real keyboardHeight: aboveKeyboard && Qt.inputMethod.visible ? Qt.inputMethod.keyboardRectangle.height : 0
    modal: true
    focus: true
    parent: Overlay.overlay
    width: Math.min(parent ? parent.width : 720, 720)
    height: Math.min(implicitHeight, parent ? (parent.height - keyboardHeight) * 0.92 : 800)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height - keyboardHeight : 0
    padding: 20
    topPadding: 28
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        radius: 20
        color: Theme.white
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 20; color: Theme.white }
        Rectangle {
            width: 40; height: 4; radius: 2
            color: Theme.line
            anchors.horizontalCenter: parent.horizontalCenter
            y: 10
        }
    }
    Overlay.modal: Rectangle { color: Qt.rgba(0.17, 0.13, 0.09, 0.35) }
    enter: Transition { NumberAnimation { property: "y"; from: sheet.parent ? sheet.parent.height : 0; duration: 200; easing.type: Easing.OutCubic } }

    // The sheet's implicit height is its content's, so a sheet can size itself from it.
    contentItem: Flickable {
        implicitHeight: body.implicitHeight
        contentHeight: body.implicitHeight
        clip: true
        Column {
            id: body
            width: parent.width
            spacing: 12
        }
    }
}

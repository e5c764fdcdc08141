import QtQuick
import Kelvora

// "Cancel" and the dialog's own action, at the right under its fields.
Item {
    id: buttons
    property string acceptText: "Save"
    property color tone: Theme.accent
    property alias accept: acceptButton
    signal cancelClicked()
    signal acceptClicked()
    height: 48

    Row {
        anchors.right: parent.right
        spacing: 10
        OutlineButton { objectName: "cancel"; text: "Cancel"; width: 104; onClicked: buttons.cancelClicked() }
        AccentButton {
            id: acceptButton
            objectName: "accept"
            text: buttons.acceptText
            tone: buttons.tone
            // Wide enough for a longer action ("Make main") without eliding it.
            width: Math.max(104, implicitContentWidth + 32)
            onClicked: buttons.acceptClicked()
        }
    }
}

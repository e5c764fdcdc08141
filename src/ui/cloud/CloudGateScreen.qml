import QtQuick
import Kelvora

// What a device without an owner sign-in shows: create the restaurant's account or sign in, a
// staff member's sign-in, or this counter on its own without a cloud account.
FocusScope {
    id: screen
    focus: true

    GateController { id: gate; state: AppState }
    // A counter at the gate types at once.
    onActiveFocusChanged: if (activeFocus) authForm.focusFirst()

    AuthBackdrop { anchors.fill: parent }

    KeepFocusInView { flickable: page }
    Flickable {
        id: page
        anchors.fill: parent
        contentHeight: Math.max(height, column.implicitHeight + 64)
        Column {
            id: column
            width: Math.min(parent.width - 32, 440)
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(32, (screen.height - implicitHeight) / 2)
            spacing: 18

            AuthHeader {
                width: parent.width
                logoSize: 64
                title: "kelvora"
                subtitle: "Create your restaurant's account, or sign in to it"
            }
            Rectangle {
                objectName: "signedOutBox"
                visible: gate.signedOutNote.length > 0
                width: parent.width
                height: visible ? note.implicitHeight + 20 : 0
                radius: 12
                color: Theme.paleAmber
                Icon {
                    id: noteIcon
                    x: 12; y: 11
                    width: 18; height: 18
                    name: "info"
                    color: Theme.amber
                }
                Text {
                    id: note
                    objectName: "signedOutNote"
                    x: 40; y: 10
                    width: parent.width - 52
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: gate.signedOutNote
                    color: Theme.amber
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.bold: true
                }
            }
            AuthForm { id: authForm; width: parent.width }
            StaffSignInButton { width: parent.width }
            TextButton {
                objectName: "withoutCloud"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Use this device without a cloud account"
                onClicked: gate.useWithoutCloud()
            }
        }
    }
}

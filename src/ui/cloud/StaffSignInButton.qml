import QtQuick
import Kelvora

// "I am staff": a staff member's sign-in with their own login, offered on a device's first
// screen, whether or not the device knows the restaurant's server yet.
OutlineButton {
    objectName: "iAmStaff"
    height: 60
    text: "I am staff (sign in with my mobile number or email)"
    // Over the shell, so that the new PIN step stays when the shell moves on.
    onClicked: Navigator.openScreen("StaffSignInScreen.qml", {})
}

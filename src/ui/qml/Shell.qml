import QtQuick
import Kelvora

// The frame every signed-in person works in: setup, the PIN lock, or the role's tabs in the
// desktop or phone layout.
Item {
    id: shell
    property alias controller: shellController
    signal openPlace(int place)
    signal openGoTo()
    signal openHelp()

    ShellController { id: shellController; objectName: "shellController"; state: AppState }

    Loader {
        anchors.fill: parent
        sourceComponent: shellController.view === "setup" ? setup
                       : shellController.view === "login" ? login
                       : Theme.isDesktop(shell.width) ? desktop : phone
    }
    Component { id: setup; SetupScreen {} }
    Component { id: login; LoginScreen {} }
    Component {
        id: desktop
        DesktopShell {
            controller: shellController
            onOpenGoTo: shell.openGoTo()
            onOpenHelp: shell.openHelp()
        }
    }
    Component { id: phone; PhoneShell { controller: shellController } }
}

import QtQuick
import Kelvora

// The frame every signed-in person works in: setup, the PIN lock, or the role's tabs in the
// desktop or phone layout. A focus scope, so that the keys come back to the tab's screen when a
// screen opened over the shell closes.
FocusScope {
    id: shell
    property alias controller: shellController
    signal openPlace(int place)
    signal openGoTo()
    signal openHelp()

    ShellController { id: shellController; objectName: "shellController"; state: AppState }

    // Screens are loaded by URL so that only the one shown is compiled at start-up: the PIN
    // screen must come up before the tabs' heavier types are read.
    Loader {
        id: view
        anchors.fill: parent
        focus: true
        readonly property string page: shellController.view === "gate" ? "CloudGateScreen.qml"
                                      : shellController.view === "setup" ? "SetupScreen.qml"
                                      : shellController.view === "login" ? "LoginScreen.qml"
                                      : Theme.isDesktop(shell.width) ? "DesktopShell.qml" : "PhoneShell.qml"
        function show() { setSource(page, page.endsWith("Shell.qml") ? { controller: shellController } : {}) }
        onPageChanged: show()
        Component.onCompleted: show()
        onLoaded: {
            if (item.openGoTo) {
                item.openGoTo.connect(shell.openGoTo)
                item.openHelp.connect(shell.openHelp)
            }
        }
    }
}

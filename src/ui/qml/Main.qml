import QtQuick
import Kelvora

// The application: one window, the shell at the bottom of a stack of screens opened over it.
Window {
    id: app
    width: 1280
    height: 800
    minimumWidth: 360
    minimumHeight: 560
    visible: true
    title: "Restaurant POS"
    color: Theme.page

    Shell {
        id: shell
        anchors.fill: parent
        onOpenGoTo: app.openGoTo()
        onOpenHelp: app.openHelp()
    }
    ScreenStack {
        id: stack
        anchors.fill: parent
        base: shell
    }

    // Dialogs are made the first time they are needed, so the PIN screen comes up quickly.
    Loader {
        id: goTo
        active: false
        sourceComponent: GoToDialog {
            tabs: shell.controller.tabs
            onTabChosen: (index) => shell.controller.selectTab(index)
            onPlaceChosen: (place) => app.openPlace(place)
        }
    }
    Loader { id: help; active: false; sourceComponent: ShortcutHelp {} }
    Loader { id: receipt; active: false; sourceComponent: ReceiptSheet {} }
    ToastView { id: toast }

    function openGoTo() { goTo.active = true; goTo.item.open() }
    function openHelp() { help.active = true; help.item.open() }
    function openPlace(place) {
        stack.push(placeScreen, { place: place })
    }
    function openBoard() { stack.push(boardScreen, {}) }
    // Shows the receipt of a stored bill; false when there is no such bill.
    function showStoredReceipt(id) {
        receipt.active = true
        if (!receipt.item.receipt.showStoredBill(id))
            return false
        receipt.item.open()
        return true
    }

    Connections {
        target: Navigator
        function onPlaceRequested(place) { app.openPlace(place) }
        function onBoardRequested() { stack.push(boardScreen, {}) }
    }
    Component {
        id: placeScreen
        PlaceScreen { onClosed: stack.pop() }
    }
    Component {
        id: boardScreen
        OrdersBoardScreen { onClosed: stack.pop() }
    }
}

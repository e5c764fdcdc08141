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
        focus: true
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
        source: "GoToDialog.qml"
        onLoaded: {
            item.tabs = Qt.binding(() => shell.controller.tabs)
            item.tabChosen.connect((index) => shell.controller.selectTab(index))
            item.placeChosen.connect((place) => app.openPlace(place))
        }
    }
    Loader { id: help; active: false; source: "ShortcutHelp.qml" }
    Loader { id: receipt; active: false; source: "ReceiptSheet.qml" }
    Loader { id: billDetail; active: false; source: "BillDetailSheet.qml" }
    // Made at the first toast, so that the PIN screen comes up without the controls library.
    Loader { id: toast; active: false; source: "ToastView.qml" }
    Connections {
        target: Toasts
        enabled: !toast.active
        function onShown(text, durationMs) {
            toast.active = true
            toast.item.show(text, durationMs)
        }
    }

    // The keys always belong somewhere: when a dialog or sheet closes, or the item that had them
    // goes away, they go back to the screen on top (the controls leave them on the window).
    onActiveFocusItemChanged: Qt.callLater(app.keepKeys)
    function keepKeys() {
        const item = app.activeFocusItem
        const lost = !item || item === app.contentItem
                     || (item.parent === app.contentItem && item !== shell && item !== stack)
        if (lost)
            stack.current().forceActiveFocus()
    }

    function openGoTo() { goTo.active = true; goTo.item.open() }
    function openHelp() { help.active = true; help.item.open() }
    function openPlace(place) {
        stack.push(Qt.createComponent("OrderScreen.qml"), { place: place })
    }
    function openScreen(url, properties) {
        const component = Qt.createComponent(url)
        if (component.status !== Component.Ready) {
            console.warn(component.errorString())
            return null
        }
        return stack.push(component, properties || {})
    }
    function openBoard() { stack.push(Qt.createComponent("OrdersBoardScreen.qml"), {}) }
    // Shows the receipt of a stored bill; false when there is no such bill.
    function showStoredReceipt(id) {
        receipt.active = true
        if (!receipt.item.receipt.showStoredBill(id))
            return false
        receipt.item.open()
        return true
    }

    // Shows the detail sheet of a stored bill; false when there is no such bill.
    function showBill(id) {
        billDetail.active = true
        return billDetail.item.showBill(id)
    }

    Connections {
        target: Navigator
        function onPlaceRequested(place) { app.openPlace(place) }
        function onBoardRequested() { app.openBoard() }
        function onScreenRequested(url, properties) { app.openScreen(url, properties) }
        function onBillRequested(id) { app.showBill(id) }
    }

}

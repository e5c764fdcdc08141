import QtQuick
import QtQuick.Controls.Basic
import Kelvora

// Taking and settling one order. The desktop shows the menu at the left and the order at the
// right and is worked from the keyboard; a phone shows the menu with a bottom bar and the order
// in a sheet. Every change goes through the application state.
Rectangle {
    id: screen
    objectName: "orderScreen"
    property int place
    signal closed()
    color: Theme.page
    focus: true
    readonly property bool desktop: Theme.isDesktop(width)
    property alias order: order

    OrderController { id: order; objectName: "orderController"; state: AppState; place: screen.place }

    Component.onCompleted: if (desktop) search.forceActiveFocus()
    // A sheet still open when the screen goes closes on its own; the screen must not answer.
    Component.onDestruction: layers.forEach((l) => {
        if (l.item)
            l.item.closed.disconnect(l === receiptLayer ? screen.closed : screen.refocus)
    })
    Keys.onPressed: (event) => screen.keyPressed(event)

    // Dialogs and sheets are separate layers: while one is open the screen's keys rest.
    readonly property var layers: [optionsLayer, discountLayer, customerLayer, moveLayer, cancelLayer, helpLayer, cartLayer, receiptLayer, payLayer]
    function layerOpen() {
        return layers.some((l) => l.item && l.item.visible)
    }
    // Layers are made the first time they are needed.
    function openLayer(loader) {
        if (loader.item)
            return loader.item
        loader.setSource(loader.url, loader.initial)
        const item = loader.item
        if (loader === receiptLayer) {
            // After the receipt the order is done: the screen closes.
            item.closed.connect(screen.closed)
            return item
        }
        // When a layer closes, the keys come back to the screen.
        item.closed.connect(screen.refocus)
        if (loader === moveLayer)
            item.moved.connect(screen.moved)
        else if (loader === cancelLayer)
            item.done.connect(screen.cancelled)
        else if (loader === payLayer)
            item.confirmed.connect(screen.settle)
        else if (loader === cartLayer) {
            item.minus.connect(screen.minus)
            item.discount.connect(screen.openDiscount)
        }
        return item
    }
    function moved(message) {
        if (message.length > 0) {
            Toasts.show(message, 4)
            closed()
        }
    }
    function cancelled(message) {
        if (message.length > 0)
            Toasts.show(message, 2)
    }
    function openDiscount() { openLayer(discountLayer).openFor(place) }
    function refocus() {
        if (desktop)
            search.forceActiveFocus()
        else
            screen.forceActiveFocus()
    }

    function keyPressed(event) {
        event.accepted = false
        if (layerOpen())
            return
        if (order.keyPressed(event.key, event.modifiers)) {
            event.accepted = true
        } else if (desktop && !search.activeFocus && event.text.length === 1 && event.text >= " "
                   && !(event.modifiers & (Qt.ControlModifier | Qt.AltModifier)) && order.canTransact) {
            // Typing anywhere on the counter starts a search.
            search.forceActiveFocus()
            search.insert(search.cursorPosition, event.text)
            event.accepted = true
        }
    }
    Connections {
        target: order
        function onHelpRequested() { screen.openLayer(helpLayer).open() }
        function onPayRequested(mode) { screen.pay(mode) }
        function onMoveRequested() { screen.openLayer(moveLayer).openFor(screen.place) }
        function onHoldRequested() { screen.hold() }
        function onCustomerRequested() { screen.openCustomer() }
        function onDiscountRequested() { screen.openDiscount() }
        function onSearchRequested() { search.forceActiveFocus() }
        function onBackRequested() { screen.closed() }
        function onOptionsRequested(itemId) { screen.openLayer(optionsLayer).openFor(screen.place, itemId) }
        function onMessage(text, seconds) { Toasts.show(text, seconds) }
    }
    function openCustomer() { screen.openLayer(customerLayer).openFor(place) }
    function minus(key) {
        if (!order.remove(key))
            screen.openLayer(cancelLayer).openFor(place, key)
    }
    function hold() {
        if (!order.hasItems || !order.canTransact)
            return
        Checkout.hold(place)
        closed()
    }
    Connections {
        target: Checkout
        function onCustomerNeeded(p) { if (p === screen.place) screen.openCustomer() }
    }
    // A client device asks once before the payment goes to the main device.
    function pay(mode) {
        const question = order.payQuestion(mode)
        if (question.length > 0)
            openLayer(payLayer).ask(mode, question)
        else
            settle(mode)
    }
    function settle(mode) {
        if (!Checkout.pay(place, mode))
            return
        if (cartLayer.item)
            cartLayer.item.close()
        if (Checkout.billsElsewhere()) {
            closed()
            return
        }
        const receipt = screen.openLayer(receiptLayer)
        Checkout.showLastBill(receipt.receipt)
        receipt.open()
    }
    function enterSearch() {
        order.enterSearch() // a dish with choices opens its dialog, which keeps the keys
        if (!layerOpen())
            search.forceActiveFocus()
    }

    // App bar: back, the place (and its state on a phone), the state chip, the next step, move
    // and customer.
    StatusBanner {
        id: banner
        width: parent.width
        text: order.statusText
        isError: order.statusIsError
    }
    // On a phone: what the main device did with this phone's last change of the order.
    StatusBanner {
        id: commandNote
        objectName: "commandNote"
        anchors.top: banner.bottom
        width: parent.width
        text: order.commandNote
        isError: order.commandRefused
    }
    // Everything under the banner is dimmed and takes no taps while orders cannot be taken
    // here; back still works.
    Item {
        id: bar
        anchors.top: commandNote.bottom
        width: parent.width
        height: 64
        Rectangle {
            id: backButton
            objectName: "back"
            x: 12
            width: 40; height: 40; radius: 12
            anchors.verticalCenter: parent.verticalCenter
            color: backArea.pressed ? Theme.tint : "transparent"
            Icon { anchors.centerIn: parent; width: 22; height: 22; name: "back" }
            MouseArea { id: backArea; anchors.fill: parent; onClicked: screen.closed() }
        }
        Column {
            anchors.left: backButton.right
            anchors.leftMargin: 8
            anchors.right: actions.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            Text {
                textFormat: Text.PlainText
                width: parent.width
                elide: Text.ElideRight
                text: order.title
                color: Theme.ink
                font.family: Theme.fontFamily
                font.pixelSize: 22
                font.bold: true
                font.letterSpacing: -0.3
            }
            Text {
                textFormat: Text.PlainText
                visible: !screen.desktop && order.hasItems
                text: order.stateLabel
                color: Theme.stateColor(order.orderState)
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.bold: true
            }
        }
        Row {
            id: actions
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            enabled: order.canTransact
            opacity: order.canTransact ? 1 : 0.45
            Pill {
                visible: screen.desktop && order.hasItems
                anchors.verticalCenter: parent.verticalCenter
                text: order.stateLabel
                tone: Theme.stateColor(order.orderState)
            }
            OutlineButton {
                objectName: "nextAction"
                visible: order.nextAction.length > 0
                implicitHeight: 40
                text: order.nextAction
                onClicked: order.advance()
            }
            IconButton {
                objectName: "moveButton"
                visible: order.isTable && order.hasItems
                iconName: "swap"
                tip: "Move or merge table"
                onClicked: screen.openLayer(moveLayer).openFor(screen.place)
            }
            IconButton {
                objectName: "customerButton"
                iconName: "person"
                tone: order.hasCustomer ? Theme.accent : Theme.ink
                onClicked: screen.openCustomer()
            }
        }
    }

    Item {
        id: body
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        opacity: order.canTransact ? 1 : 0.45
        enabled: order.canTransact

        Item {
            id: menuSide
            x: screen.desktop ? 0 : Math.max(0, (parent.width - width) / 2)
            width: screen.desktop ? parent.width - panel.width : Math.min(parent.width, 720)
            height: parent.height - (screen.desktop ? 0 : bottomBar.height)

            AppField {
                id: search
                objectName: "search"
                x: 16; y: 8
                width: parent.width - 32
                leftPadding: 44
                rightPadding: 44
                placeholderText: "Search name or code, Enter adds"
                text: order.search
                onTextEdited: order.search = text
                Icon { x: 14; anchors.verticalCenter: parent.verticalCenter; width: 20; height: 20; name: "search"; color: Theme.muted }
                Rectangle {
                    objectName: "clearSearch"
                    visible: search.text.length > 0
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: 32; height: 32; radius: 16
                    color: clearArea.pressed ? Theme.tint : "transparent"
                    Icon { anchors.centerIn: parent; width: 16; height: 16; name: "close"; color: Theme.muted }
                    MouseArea { id: clearArea; anchors.fill: parent; onClicked: { order.search = ""; search.forceActiveFocus() } }
                }
                Keys.onUpPressed: (event) => { event.accepted = order.moveHighlight(-1) }
                Keys.onDownPressed: (event) => { event.accepted = order.moveHighlight(1) }
                Keys.onEscapePressed: (event) => {
                    event.accepted = text.length > 0
                    if (event.accepted)
                        order.search = ""
                }
                Keys.onReturnPressed: screen.enterSearch()
                Keys.onEnterPressed: screen.enterSearch()
            }

            ListView {
                id: chips
                anchors.top: search.bottom
                anchors.topMargin: 10
                x: 16
                width: parent.width - 32
                height: 36
                orientation: ListView.Horizontal
                spacing: 8
                clip: true
                model: order.categories
                delegate: Rectangle {
                    required property string modelData
                    readonly property bool chosen: modelData === order.category
                    width: chipText.implicitWidth + 28; height: 34; radius: 17
                    color: chosen ? Theme.ink : Theme.white
                    border.color: chosen ? Theme.ink : Theme.line
                    Text {
                        textFormat: Text.PlainText
                        id: chipText
                        anchors.centerIn: parent
                        text: modelData
                        color: parent.chosen ? Theme.white : Theme.ink
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        font.bold: parent.chosen
                    }
                    MouseArea { anchors.fill: parent; onClicked: order.category = modelData }
                }
            }

            GridView {
                id: grid
                objectName: "itemGrid"
                anchors.top: chips.bottom
                anchors.topMargin: 12
                anchors.bottom: parent.bottom
                x: 16
                width: parent.width - 32 + gap
                clip: true
                readonly property bool images: order.gridView
                readonly property int gap: screen.desktop ? 12 : (images ? 10 : 8)
                readonly property int maxWidth: screen.desktop ? (images ? 210 : 420) : (images ? 200 : width)
                readonly property int columns: Math.max(1, Math.ceil(width / (maxWidth + gap)))
                cellWidth: Math.floor(width / columns)
                cellHeight: (screen.desktop ? (images ? 220 : 96) : (images ? 215 : 80)) + gap
                model: order.itemsModel
                currentIndex: -1
                ScrollBar.vertical: ScrollBar {}
                delegate: Item {
                    required property var item
                    width: grid.cellWidth
                    height: grid.cellHeight
                    ItemCard {
                        item: parent.item
                        imageGrid: grid.images
                        width: grid.cellWidth - grid.gap
                        height: grid.cellHeight - grid.gap
                        onTapped: order.add(item.key)
                        onHalfTapped: order.add(item.halfKey)
                        onOptionsTapped: screen.openLayer(optionsLayer).openFor(screen.place, item.id)
                        onMinus: screen.minus(item.key)
                    }
                }
                Connections {
                    target: order
                    function onChanged() {
                        if (order.search.trim().length > 0 && grid.count > 0)
                            grid.positionViewAtIndex(Math.min(order.highlighted, grid.count - 1), GridView.Contain)
                    }
                }
            }
        }

        OrderPanel {
            id: panel
            objectName: "orderPanel"
            visible: screen.desktop
            anchors.right: parent.right
            width: screen.desktop ? 410 : 0
            height: parent.height
            order: order
            onMinus: (key) => screen.minus(key)
            onDiscount: screen.openDiscount()
            onHold: screen.hold()
            onPay: (mode) => screen.pay(mode)
        }

        // The phone's bottom bar: the order's summary (opens the cart sheet), hold and pay.
        Rectangle {
            id: bottomBar
            visible: !screen.desktop
            anchors.bottom: parent.bottom
            width: parent.width
            height: visible ? barColumn.implicitHeight + 24 : 0
            color: Theme.white
            Rectangle { width: parent.width; height: 1; color: Theme.line }
            Column {
                id: barColumn
                y: 12
                x: Math.max(16, (parent.width - 720) / 2 + 16)
                width: Math.min(parent.width, 720) - 32
                spacing: 10
                Item {
                    objectName: "cartSummary"
                    width: parent.width
                    height: 28
                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: order.summaryText
                        color: Theme.ink
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        font.bold: true
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: order.totalText + " ›"
                        color: Theme.accent
                        font.family: Theme.fontFamily
                        font.pixelSize: 17
                        font.bold: true
                    }
                    MouseArea { anchors.fill: parent; onClicked: screen.openLayer(cartLayer).open() }
                }
                Row {
                    width: parent.width
                    spacing: 8
                    OutlineButton {
                        objectName: "phoneHold"
                        width: order.canPay ? 72 : parent.width
                        text: "Hold"
                        enabled: order.hasItems
                        onClicked: screen.hold()
                    }
                    PayButtons {
                        visible: order.canPay
                        width: parent.width - 80
                        order: order
                        onlineText: "Paid online (" + order.platform + ")"
                        onPay: (mode) => screen.pay(mode)
                    }
                }
            }
        }
    }

    Loader { id: optionsLayer; property url url: "OptionsDialog.qml"; property var initial: ({}) }
    Loader { id: discountLayer; property url url: "DiscountDialog.qml"; property var initial: ({}) }
    Loader { id: customerLayer; property url url: "CustomerSheet.qml"; property var initial: ({}) }
    Loader { id: moveLayer; property url url: "MoveDialog.qml"; property var initial: ({}) }
    Loader { id: cancelLayer; property url url: "CancelSentDialog.qml"; property var initial: ({}) }
    Loader { id: helpLayer; property url url: "OrderHelp.qml"; property var initial: ({}) }
    Loader { id: cartLayer; property url url: "CartSheet.qml"; property var initial: ({ order: order }) }
    Loader { id: receiptLayer; property url url: "ReceiptSheet.qml"; property var initial: ({}) }
    Loader { id: payLayer; property url url: "PayConfirmDialog.qml"; property var initial: ({ order: order }) }
}

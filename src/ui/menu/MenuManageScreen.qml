import QtQuick
import Kelvora

// The menu: each category shown while billing with its items, a stock switch per item.
Rectangle {
    id: screen
    signal closed()
    color: Theme.page
    focus: true
    Keys.onEscapePressed: closed()

    MenuManageController { id: menu; state: AppState }

    ScreenBar {
        id: bar
        width: parent.width
        title: "Menu items"
        onBack: screen.closed()
        OutlineButton {
            objectName: "openCategories"
            implicitHeight: 40
            width: 124
            text: "Categories"
            onClicked: Navigator.openScreen("CategoriesScreen.qml", {})
        }
    }

    // Stored rows that could not be read are left out of the list, and out of billing.
    NoticeCard {
        id: unreadable
        objectName: "unreadableNotice"
        visible: menu.unreadableText.length > 0
        anchors.top: bar.bottom
        anchors.topMargin: visible ? 12 : 0
        width: Math.min(parent.width, 820) - 32
        anchors.horizontalCenter: parent.horizontalCenter
        text: menu.unreadableText
        iconName: "info"
        tone: Theme.amber
        tint: Theme.paleAmber
    }

    Text {
        textFormat: Text.PlainText
        objectName: "emptyMenu"
        visible: menu.empty
        anchors.centerIn: parent
        width: parent.width - 48
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: "No items yet. Tap Add item."
        color: Theme.muted
        font.family: Theme.fontFamily
        font.pixelSize: 15
    }

    KeepFocusInView { flickable: page }
    Flickable {
        id: page
        visible: !menu.empty
        anchors.top: unreadable.visible ? unreadable.bottom : bar.bottom
        anchors.bottom: parent.bottom
        width: Math.min(parent.width, 820)
        anchors.horizontalCenter: parent.horizontalCenter
        contentHeight: list.implicitHeight + 110
        clip: true
        Column {
            id: list
            x: 16
            width: parent.width - 32
            spacing: 8
            Repeater {
                model: menu.sections
                delegate: Column {
                    id: section
                    required property var modelData
                    width: list.width
                    spacing: 8
                    Text {
                        textFormat: Text.PlainText
                        topPadding: 10
                        text: section.modelData.title
                        color: Theme.muted
                        font.family: Theme.fontFamily
                        font.pixelSize: 12
                        font.bold: true
                        font.letterSpacing: 0.8
                    }
                    Repeater {
                        model: section.modelData.items
                        delegate: Card {
                            id: row
                            required property var modelData
                            objectName: "item_" + modelData.id
                            width: section.width
                            height: 66
                            MouseArea {
                                anchors.fill: parent
                                onClicked: Navigator.openScreen("ItemFormScreen.qml", { itemId: row.modelData.id })
                            }
                            Rectangle {
                                id: mark
                                x: 16
                                anchors.verticalCenter: parent.verticalCenter
                                width: 12; height: 12; radius: 6
                                color: row.modelData.veg ? Theme.green : Theme.red
                            }
                            Column {
                                anchors.left: mark.right
                                anchors.leftMargin: 14
                                anchors.right: stock.left
                                anchors.rightMargin: 8
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 2
                                Text {
                                    textFormat: Text.PlainText
                                    width: parent.width
                                    elide: Text.ElideRight
                                    text: row.modelData.title
                                    color: Theme.ink
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 15
                                    font.bold: true
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    width: parent.width
                                    elide: Text.ElideRight
                                    text: row.modelData.line
                                    color: Theme.muted
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 13
                                }
                            }
                            AppSwitch {
                                id: stock
                                objectName: "stock_" + row.modelData.id
                                anchors.right: parent.right
                                anchors.rightMargin: 12
                                anchors.verticalCenter: parent.verticalCenter
                                checked: row.modelData.inStock
                                onToggled: {
                                    const refusal = menu.setInStock(row.modelData.id, checked)
                                    if (refusal.length > 0) {
                                        // Not stored: the switch shows the stored state again.
                                        checked = Qt.binding(() => row.modelData.inStock)
                                        Toasts.show(refusal, 3)
                                    }
                                }
                            }
                        }
                    }
                }
            }
            Text {
                textFormat: Text.PlainText
                topPadding: 8
                width: list.width
                wrapMode: Text.Wrap
                text: "Switch off = shown as \"Out of stock\" while billing."
                color: Theme.muted
                font.family: Theme.fontFamily
                font.pixelSize: 13
            }
        }
    }

    FloatingButton {
        objectName: "addItem"
        text: "Add item"
        onClicked: Navigator.openScreen("ItemFormScreen.qml", { itemId: 0 })
    }
}

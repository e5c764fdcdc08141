import QtQuick
import QtQuick.Controls.Basic
import Kelvora

// The categories in their billing order: drag to reorder, show or hide, rename, delete.
Rectangle {
    id: screen
    signal closed()
    color: Theme.page
    focus: true
    readonly property bool narrow: width < 560
    Keys.onEscapePressed: closed()

    function rename(category) {
        nameDialog.editId = category.id
        nameDialog.title = "Rename category"
        nameDialog.openWith(category.name)
    }
    function remove(id) {
        tell(cats.remove(id))
    }
    function tell(refusal) {
        if (refusal.length > 0)
            Toasts.show(refusal, 3)
    }

    CategoriesController { id: cats; state: AppState }

    ScreenBar {
        id: bar
        width: parent.width
        title: "Categories"
        onBack: screen.closed()
    }

    Text {
        textFormat: Text.PlainText
        objectName: "emptyCategories"
        visible: cats.empty
        anchors.centerIn: parent
        width: parent.width - 48
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: "No categories yet. Tap Add category."
        color: Theme.muted
        font.family: Theme.fontFamily
        font.pixelSize: 15
    }

    KeepFocusInView { flickable: flick }
    Flickable {
        id: flick
        visible: !cats.empty
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: Math.min(parent.width, 820)
        anchors.horizontalCenter: parent.horizontalCenter
        contentHeight: column.implicitHeight + 110
        clip: true
        interactive: list.dragFrom < 0
        Column {
            id: column
            x: 16
            width: parent.width - 32
            spacing: 12
            Text {
                textFormat: Text.PlainText
                width: parent.width
                wrapMode: Text.Wrap
                text: "Hold and drag to change the order. The order screen shows them in this order. A hidden category and its items are not shown while billing."
                color: Theme.muted
                font.family: Theme.fontFamily
                font.pixelSize: 13
            }
            Item {
                id: list
                readonly property int slot: 74
                property int dragFrom: -1
                property int dropAt: -1
                width: parent.width
                height: cats.rows.length * slot

                // Where a dragged row would land.
                Rectangle {
                    visible: list.dragFrom >= 0 && list.dropAt !== list.dragFrom
                    width: parent.width
                    height: 3
                    radius: 1.5
                    color: Theme.accent
                    y: (list.dropAt <= list.dragFrom ? list.dropAt : list.dropAt + 1) * list.slot - 5.5
                    z: 5
                }

                Repeater {
                    model: cats.rows
                    delegate: Item {
                        id: slotItem
                        required property var modelData
                        required property int index
                        objectName: "category_" + modelData.name
                        width: list.width
                        height: list.slot - 8
                        y: index * list.slot
                        z: grab.held ? 10 : 1

                        Card {
                            id: card
                            width: parent.width
                            height: parent.height
                            color: grab.held ? Theme.tint : Theme.white

                            // Dragging starts at once on the handle, and after a hold anywhere
                            // else on the row, so the list still scrolls under a finger.
                            MouseArea {
                                id: grab
                                objectName: "grab"
                                property bool held: false
                                property real startY
                                anchors.fill: parent
                                preventStealing: held
                                function start(y) {
                                    held = true
                                    startY = y
                                    list.dragFrom = slotItem.index
                                    list.dropAt = slotItem.index
                                }
                                onPressed: (mouse) => {
                                    if (mouse.x < handle.x + handle.width + 8)
                                        start(mapToItem(list, mouse.x, mouse.y).y)
                                }
                                onPressAndHold: (mouse) => { if (!held) start(mapToItem(list, mouse.x, mouse.y).y) }
                                onPositionChanged: (mouse) => {
                                    if (!held)
                                        return
                                    const y = mapToItem(list, mouse.x, mouse.y).y
                                    card.y = y - startY
                                    list.dropAt = Math.max(0, Math.min(cats.rows.length - 1,
                                        Math.round((slotItem.y + card.y) / list.slot)))
                                }
                                onReleased: {
                                    if (!held)
                                        return
                                    const from = list.dragFrom
                                    const to = list.dropAt
                                    held = false
                                    card.y = 0
                                    list.dragFrom = -1
                                    list.dropAt = -1
                                    if (from !== to)
                                        screen.tell(cats.move(from, to))
                                }
                                onCanceled: {
                                    held = false
                                    card.y = 0
                                    list.dragFrom = -1
                                    list.dropAt = -1
                                }
                            }

                            Icon {
                                id: handle
                                x: 12
                                anchors.verticalCenter: parent.verticalCenter
                                width: 22; height: 22
                                name: "grip"
                                color: Theme.muted
                            }
                            Column {
                                anchors.left: handle.right
                                anchors.leftMargin: 12
                                anchors.right: actions.left
                                anchors.rightMargin: 8
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 2
                                Text {
                                    textFormat: Text.PlainText
                                    width: parent.width
                                    elide: Text.ElideRight
                                    text: slotItem.modelData.name
                                    color: slotItem.modelData.hidden ? Theme.muted : Theme.ink
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 15
                                    font.bold: true
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    width: parent.width
                                    elide: Text.ElideRight
                                    text: slotItem.modelData.line
                                    color: Theme.muted
                                    font.family: Theme.fontFamily
                                    font.pixelSize: 13
                                }
                            }
                            Row {
                                id: actions
                                anchors.right: parent.right
                                anchors.rightMargin: 8
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 2
                                AppSwitch {
                                    objectName: "shown"
                                    anchors.verticalCenter: parent.verticalCenter
                                    checked: !slotItem.modelData.hidden
                                    ToolTip.visible: hovered
                                    ToolTip.text: slotItem.modelData.tooltip
                                    ToolTip.delay: 400
                                    onToggled: {
                                        const refusal = cats.setShown(slotItem.modelData.id, checked)
                                        if (refusal.length > 0) {
                                            // Not stored: the switch shows the stored state again.
                                            checked = Qt.binding(() => !slotItem.modelData.hidden)
                                            screen.tell(refusal)
                                        }
                                    }
                                }
                                // Words where there is room for them, icons on a phone.
                                TextButton {
                                    objectName: "rename"
                                    visible: !screen.narrow
                                    text: "Rename"
                                    onClicked: screen.rename(slotItem.modelData)
                                }
                                TextButton {
                                    objectName: "delete"
                                    visible: !screen.narrow
                                    text: "Delete"
                                    tone: Theme.red
                                    onClicked: screen.remove(slotItem.modelData.id)
                                }
                                IconButton {
                                    objectName: "rename"
                                    visible: screen.narrow
                                    anchors.verticalCenter: parent.verticalCenter
                                    iconName: "edit"
                                    tip: "Rename"
                                    onClicked: screen.rename(slotItem.modelData)
                                }
                                IconButton {
                                    objectName: "delete"
                                    visible: screen.narrow
                                    anchors.verticalCenter: parent.verticalCenter
                                    iconName: "trash"
                                    tone: Theme.red
                                    tip: "Delete"
                                    onClicked: screen.remove(slotItem.modelData.id)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    FloatingButton {
        objectName: "addCategory"
        text: "Add category"
        onClicked: {
            nameDialog.editId = 0
            nameDialog.title = "New category"
            nameDialog.openWith("")
        }
    }

    CategoryNameDialog {
        id: nameDialog
        objectName: "nameDialog"
        property int editId: 0
        onSubmitted: (name) => {
            message = cats.saveName(editId, name)
            if (message.length === 0)
                close()
        }
    }
}

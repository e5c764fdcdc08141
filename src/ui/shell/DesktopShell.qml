import QtQuick
import QtQuick.Controls.Basic
import Kelvora

// Desktop: side panel, top bar with the search pill, and the keyboard shortcuts.
FocusScope {
    id: root
    property ShellController controller
    signal openGoTo()
    signal openHelp()
    focus: true

    Rectangle { anchors.fill: parent; color: Theme.page }

    // Only while the keys are inside the shell: screens opened over it and dialogs have their own.
    Shortcut { sequence: "F1"; enabled: root.activeFocus; onActivated: root.openHelp() }
    Shortcut { sequence: "Ctrl+L"; enabled: root.activeFocus; onActivated: root.controller.lock() }
    Shortcut { sequence: "Ctrl+K"; enabled: root.activeFocus; onActivated: root.openGoTo() }
    Shortcut { sequence: "Alt+1"; enabled: root.activeFocus; onActivated: root.controller.selectTabNumber(1) }
    Shortcut { sequence: "Alt+2"; enabled: root.activeFocus; onActivated: root.controller.selectTabNumber(2) }
    Shortcut { sequence: "Alt+3"; enabled: root.activeFocus; onActivated: root.controller.selectTabNumber(3) }
    Shortcut { sequence: "Alt+4"; enabled: root.activeFocus; onActivated: root.controller.selectTabNumber(4) }

    Rectangle {
        id: side
        width: 232
        // Keys typed while a side-panel button has the focus (after Tab) still reach the tab's
        // screen: a table number opens its table.
        Keys.forwardTo: content.item ? [content.item] : []
        height: parent.height
        color: Theme.white
        Rectangle { anchors.right: parent.right; width: 1; height: parent.height; color: Theme.line }

        Column {
            x: 16; y: 20
            width: parent.width - 32
            spacing: 8
            Row {
                spacing: 10
                KelvoLogo { size: 34; animate: false }
                KelvoWordmark { wordWidth: 104; anchors.verticalCenter: parent.verticalCenter }
            }
            Item { width: 1; height: 12 }
            AccentButton {
                id: newOrder
                visible: root.controller.canStartOrder
                width: parent.width
                text: "New Order"
                leftPadding: 28
                onClicked: root.controller.newOrder()
                Icon { x: 16; width: 20; height: 20; anchors.verticalCenter: parent.verticalCenter; name: "plus"; color: Theme.white }
            }
            Item { width: 1; height: 8 }
            Repeater {
                model: root.controller.tabs
                delegate: Rectangle {
                    required property string modelData
                    required property int index
                    readonly property bool selected: index === root.controller.currentIndex
                    width: parent.width
                    height: 44
                    radius: 12
                    color: selected ? Theme.tint : (hover.containsMouse ? Theme.hover : "transparent")
                    Rectangle { visible: selected; width: 4; height: 22; radius: 2; color: Theme.accent; anchors.verticalCenter: parent.verticalCenter }
                    Row {
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 12
                        Icon { width: 20; height: 20; name: root.controller.tabIcons[index]; color: selected ? Theme.accent : Theme.ink }
                        Text {
                            textFormat: Text.PlainText
                            text: modelData
                            color: selected ? Theme.accent : Theme.ink
                            font.family: Theme.fontFamily
                            font.pixelSize: 15
                            font.bold: selected
                        }
                    }
                    MouseArea { id: hover; anchors.fill: parent; hoverEnabled: true; onClicked: root.controller.selectTab(index) }
                }
            }
        }

        // The person at work, and the lock.
        Rectangle {
            anchors.bottom: parent.bottom
            anchors.margins: 16
            x: 16
            width: parent.width - 32
            height: 64
            radius: 14
            color: Theme.page
            Row {
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                Rectangle {
                    width: 38; height: 38; radius: 19
                    color: Theme.tint
                    Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: root.controller.staffInitial; color: Theme.accent; font.bold: true; font.pixelSize: 16; font.family: Theme.fontFamily }
                }
                // The name and role take the room up to the lock button.
                Column {
                    width: lockButton.x - parent.x - 38 - parent.spacing - 4
                    anchors.verticalCenter: parent.verticalCenter
                    Text { objectName: "sideStaffName"; textFormat: Text.PlainText; width: parent.width; elide: Text.ElideRight; text: root.controller.staffName; color: Theme.ink; font.bold: true; font.pixelSize: 13; font.family: Theme.fontFamily }
                    Text { textFormat: Text.PlainText; text: root.controller.roleLabel; color: Theme.muted; font.pixelSize: 12; font.family: Theme.fontFamily }
                }
            }
            ToolButton {
                id: lockButton
                objectName: "lock"
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                width: 34; height: 36
                ToolTip.visible: hovered
                ToolTip.text: "Lock"
                contentItem: Icon { name: "lock"; color: Theme.muted }
                background: Rectangle {
                    radius: 10
                    color: parent.hovered ? Theme.tint : "transparent"
                    FocusRing { target: parent.parent }
                }
                onClicked: root.controller.lock()
            }
        }
    }

    Item {
        id: main
        anchors.left: side.right
        anchors.right: parent.right
        height: parent.height

        Rectangle {
            id: topBar
            width: parent.width
            height: 60
            color: Theme.page
            Row {
                x: 24
                anchors.verticalCenter: parent.verticalCenter
                spacing: 14
                width: parent.width - pill.width - 72
                Text {
                    textFormat: Text.PlainText
                    width: Math.min(implicitWidth, parent.width - dateLabel.width - 14)
                    elide: Text.ElideRight
                    text: root.controller.headerTitle
                    color: Theme.ink
                    font.family: Theme.fontFamily
                    font.pixelSize: 18
                    font.bold: true
                }
                Text {
                    textFormat: Text.PlainText
                    id: dateLabel
                    anchors.baseline: parent.children[0].baseline
                    text: root.controller.dateText
                    color: Theme.muted
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                }
            }
            Rectangle {
                id: pill
                objectName: "searchPill"
                anchors.right: parent.right
                anchors.rightMargin: 24
                anchors.verticalCenter: parent.verticalCenter
                width: 260; height: 40; radius: 20
                color: Theme.white
                border.color: Theme.line
                Row {
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    Icon { width: 18; height: 18; name: "search"; color: Theme.muted }
                    Text { textFormat: Text.PlainText; text: "Search or go to..."; color: Theme.muted; font.family: Theme.fontFamily; font.pixelSize: 14 }
                }
                Rectangle {
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: hint.implicitWidth + 12; height: 24; radius: 8
                    color: Theme.page
                    Text { textFormat: Text.PlainText; id: hint; anchors.centerIn: parent; text: "Ctrl K"; color: Theme.muted; font.family: Theme.fontFamily; font.pixelSize: 12 }
                }
                MouseArea { anchors.fill: parent; onClicked: root.openGoTo() }
            }
        }
        StatusBanner {
            id: banner
            anchors.top: topBar.bottom
            width: parent.width
            text: root.controller.statusText
            isError: root.controller.statusIsError
        }
        PrintProblemBanner {
            id: printBanner
            anchors.top: banner.bottom
            width: parent.width
            keysBackTo: content
        }
        TabContent {
            id: content
            focus: true
            anchors.top: printBanner.bottom
            anchors.bottom: parent.bottom
            width: root.controller.currentTab === "More" ? Math.min(parent.width, 760) : Math.min(parent.width, 1280)
            x: root.controller.currentTab === "More" ? 0 : (parent.width - width) / 2
            tab: root.controller.currentTab
        }
    }
}

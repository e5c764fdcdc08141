import QtQuick
import QtQuick.Controls.Basic
import Kelvora

// Phone: who is working at the top, the tab's screen, and a floating bottom bar.
Rectangle {
    id: root
    property ShellController controller
    color: Theme.page

    Item {
        width: Math.min(parent.width, 720)
        height: parent.height
        anchors.horizontalCenter: parent.horizontalCenter

        StatusBanner {
            id: banner
            width: parent.width
            text: root.controller.statusText
            isError: root.controller.statusIsError
        }
        PrintProblemBanner {
            id: printBanner
            anchors.top: banner.bottom
            width: parent.width
            keysBackTo: phoneContent
        }
        Row {
            id: who
            anchors.top: printBanner.bottom
            x: 16
            height: 44
            spacing: 8
            Icon { width: 18; height: 18; name: "person"; color: Theme.muted; anchors.verticalCenter: parent.verticalCenter }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                width: root.width - 60
                elide: Text.ElideRight
                text: root.controller.staffName + " · " + root.controller.roleLabel
                color: Theme.ink
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
        }
        TabContent {
            id: phoneContent
            anchors.top: who.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            tab: root.controller.currentTab
        }
    }

    // The floating bar: one button per tab, and "New Order" after the second tab of four
    // (after the first otherwise).
    Card {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        anchors.bottomMargin: 12
        height: 64
        radius: 22

        Row {
            anchors.centerIn: parent
            spacing: 6
            Repeater {
                model: root.controller.barItems
                delegate: Loader {
                    required property var modelData
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    sourceComponent: modelData.newOrder ? newOrderButton : tabButton
                    property var item: modelData
                }
            }
        }
    }
    Component {
        id: tabButton
        Rectangle {
            readonly property bool selected: item.index === root.controller.currentIndex
            width: selected ? row.implicitWidth + 24 : 48
            height: 44
            radius: 14
            color: selected ? Theme.tint : "transparent"
            Row {
                id: row
                anchors.centerIn: parent
                spacing: 6
                Icon { width: 22; height: 22; name: item.icon; color: selected ? Theme.accent : Theme.muted }
                Text {
                    textFormat: Text.PlainText
                    visible: selected
                    anchors.verticalCenter: parent.verticalCenter
                    text: item.label
                    color: Theme.accent
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.bold: true
                }
            }
            MouseArea { anchors.fill: parent; onClicked: root.controller.selectTab(item.index) }
        }
    }
    Component {
        id: newOrderButton
        Rectangle {
            objectName: "newOrder"
            readonly property bool wide: root.width >= 480
            width: wide ? newRow.implicitWidth + 28 : 48
            height: 44
            radius: 14
            color: Theme.accent
            Row {
                id: newRow
                anchors.centerIn: parent
                spacing: 6
                Icon { width: 22; height: 22; name: "plus"; color: Theme.white }
                Text {
                    textFormat: Text.PlainText
                    objectName: "newOrderWords"
                    visible: parent.parent.wide
                    anchors.verticalCenter: parent.verticalCenter
                    text: "New Order"
                    color: Theme.white
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.bold: true
                }
            }
            MouseArea { anchors.fill: parent; onClicked: root.controller.newOrder() }
        }
    }
}

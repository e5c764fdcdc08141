import QtQuick
import Kelvora

// Every running order grouped by state, with a one-tap button for the next step.
Rectangle {
    id: screen
    signal closed()
    color: Theme.page
    focus: true
    Keys.onEscapePressed: closed()

    OrdersBoardView { id: board; state: AppState }

    Row {
        id: bar
        x: 12; y: 10
        height: 48
        spacing: 8
        Rectangle {
            width: 40; height: 40; radius: 12
            anchors.verticalCenter: parent.verticalCenter
            color: back.pressed ? Theme.tint : "transparent"
            Icon { anchors.centerIn: parent; width: 22; height: 22; name: "back" }
            MouseArea { id: back; anchors.fill: parent; onClicked: screen.closed() }
        }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: "Orders board"
            color: Theme.ink
            font.family: Theme.fontFamily
            font.pixelSize: 22
            font.bold: true
            font.letterSpacing: -0.3
        }
    }
    Flickable {
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: Math.min(parent.width, 1280)
        anchors.horizontalCenter: parent.horizontalCenter
        contentHeight: sections.implicitHeight + 40
        clip: true
        Column {
            id: sections
            x: 20
            width: parent.width - 40
            spacing: 18
            Repeater {
                model: board.sections
                delegate: Column {
                    required property var modelData
                    width: sections.width
                    spacing: 8
                    Text {
                        textFormat: Text.PlainText
                        text: modelData.title
                        color: Theme.stateColor(modelData.state)
                        font.family: Theme.fontFamily
                        font.pixelSize: 16
                        font.bold: true
                    }
                    Text {
                        textFormat: Text.PlainText
                        visible: modelData.cards.length === 0
                        text: "None"
                        color: Theme.muted
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                    }
                    Repeater {
                        model: modelData.cards
                        delegate: Card {
                            required property var modelData
                            width: sections.width
                            height: 64
                            MouseArea { anchors.fill: parent; onClicked: Navigator.openPlace(modelData.place) }
                            Column {
                                x: 16
                                anchors.verticalCenter: parent.verticalCenter
                                Text { textFormat: Text.PlainText; text: modelData.title; color: Theme.ink; font.family: Theme.fontFamily; font.pixelSize: 15; font.bold: true }
                                Text { textFormat: Text.PlainText; text: modelData.subtitle; color: Theme.muted; font.family: Theme.fontFamily; font.pixelSize: 13 }
                            }
                            AccentButton {
                                visible: modelData.action.length > 0
                                anchors.right: parent.right; anchors.rightMargin: 12
                                anchors.verticalCenter: parent.verticalCenter
                                implicitHeight: 38
                                width: 120
                                text: modelData.action
                                onClicked: board.advance(modelData.place, modelData.nextState)
                            }
                        }
                    }
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Kelvora

// Ctrl+K: a screen, a table or a new order by typing.
AppDialog {
    id: dialog
    property alias tabs: go.tabs
    signal tabChosen(int index)
    signal placeChosen(int place)
    title: "Go to"
    width: 360

    GotoController {
        id: go
        state: AppState
        text: field.text
        onTabChosen: (index) => dialog.tabChosen(index)
        onPlaceChosen: (place) => dialog.placeChosen(place)
        onRefused: (text) => Toasts.show(text, 3)
    }
    onOpened: { field.text = ""; field.forceActiveFocus() }

    AppField {
        id: field
        objectName: "gotoField"
        width: parent.width
        placeholderText: "Screen, table number, or Takeaway..."
        onAccepted: if (go.choose(0)) dialog.close()
    }
    Repeater {
        model: go.entries
        delegate: Rectangle {
            required property string modelData
            required property int index
            width: parent ? parent.width : 0
            height: 42
            radius: 10
            color: mouse.containsMouse || index === 0 ? Theme.tint : "transparent"
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                x: 12
                text: modelData
                color: Theme.ink
                font.family: Theme.fontFamily
                font.pixelSize: 15
            }
            MouseArea {
                id: mouse
                anchors.fill: parent
                hoverEnabled: true
                onClicked: if (go.choose(index)) dialog.close()
            }
        }
    }
}

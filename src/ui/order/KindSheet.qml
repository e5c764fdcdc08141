import QtQuick
import Kelvora

// The running orders of one kind, and a new one with the next token.
BottomSheet {
    id: sheet
    property alias kind: view.kind
    width: Math.min(parent ? parent.width : 620, 620)
    height: Math.min(implicitHeight, parent ? parent.height * 0.85 : 600)

    KindSheetView { id: view; state: AppState }

    onOpened: newButton.forceActiveFocus(Qt.TabFocusReason) // with its ring

    Text {
        textFormat: Text.PlainText
        objectName: "kindSheetTitle"
        text: view.title
        color: Theme.ink
        font.family: Theme.fontFamily
        font.pixelSize: 20
        font.bold: true
    }
    Text {
        textFormat: Text.PlainText
        visible: view.rows.length === 0
        text: "No running orders"
        color: Theme.muted
        font.family: Theme.fontFamily
        font.pixelSize: 14
    }
    Repeater {
        model: view.rows
        delegate: Rectangle {
            id: row
            required property var modelData
            objectName: "kindRow_" + modelData.place
            width: parent ? parent.width : 0
            height: 56
            radius: 12
            color: area.pressed || activeFocus ? Theme.tint : Theme.page
            activeFocusOnTab: true
            function openOrder() { sheet.close(); Navigator.openPlace(modelData.place) }
            Keys.onReturnPressed: openOrder()
            Keys.onEnterPressed: openOrder()
            Keys.onSpacePressed: openOrder()
            FocusRing { target: row }
            Column {
                x: 14
                anchors.verticalCenter: parent.verticalCenter
                Text { textFormat: Text.PlainText; text: modelData.label; color: Theme.ink; font.family: Theme.fontFamily; font.pixelSize: 15 }
                Text { textFormat: Text.PlainText; text: modelData.stateLabel; color: Theme.muted; font.family: Theme.fontFamily; font.pixelSize: 12 }
            }
            Text {
                textFormat: Text.PlainText
                anchors.right: parent.right; anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                text: modelData.total
                color: Theme.ink
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.bold: true
            }
            MouseArea { id: area; anchors.fill: parent; onClicked: row.openOrder() }
        }
    }
    AccentButton {
        id: newButton
        objectName: "newKindOrder"
        width: parent.width
        text: view.newText
        enabled: view.canStartNew
        leftPadding: 40
        onClicked: { sheet.close(); Navigator.openPlace(view.newOrderId()) }
        Icon { x: 16; width: 20; height: 20; anchors.verticalCenter: parent.verticalCenter; name: "plus"; color: Theme.white }
    }
}

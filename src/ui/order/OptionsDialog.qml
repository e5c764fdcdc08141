import QtQuick
import QtQuick.Controls.Basic
import Kelvora

// The choices of one dish: full or half, and its add-ons; "Add" shows the price of the choice.
AppDialog {
    id: dialog
    property alias options: options
    title: options.title
    width: 400
    acceptButton: buttons.accept
    // The add-on just toggled: the list is made again on every choice, and the keys stay on it.
    property int toggledAddon: -1
    property bool toggledByKeys: false

    ItemOptions { id: options; state: AppState }

    function openFor(place, itemId) {
        options.place = place
        options.itemId = itemId
        open()
    }

    Segmented {
        visible: options.hasHalf
        width: parent.width
        model: [options.fullText, options.halfText]
        currentIndex: options.half ? 1 : 0
        onChosen: (index) => options.half = index === 1
    }
    Repeater {
        model: options.addons
        delegate: CheckBox {
            id: box
            required property var modelData
            required property int index
            objectName: "addon" + index
            width: parent.width
            checked: modelData.checked
            text: modelData.name
            font.family: Theme.fontFamily
            font.pixelSize: 15
            onToggled: {
                dialog.toggledAddon = index
                dialog.toggledByKeys = box.visualFocus
                options.toggle(index)
            }
            Component.onCompleted: {
                if (index === dialog.toggledAddon) {
                    dialog.toggledAddon = -1
                    box.forceActiveFocus(dialog.toggledByKeys ? Qt.TabFocusReason : Qt.MouseFocusReason)
                }
            }
            contentItem: Item {
                implicitHeight: 28
                FocusRing { target: box }
                Text {
                    textFormat: Text.PlainText
                    x: 36
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.name
                    color: Theme.ink
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.price
                    color: Theme.muted
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                }
            }
        }
    }
    DialogButtons {
        id: buttons
        width: parent.width
        acceptText: options.addText
        onCancelClicked: dialog.close()
        onAcceptClicked: { options.add(); dialog.close() }
    }
}

import QtQuick
import QtQuick.Dialogs
import Kelvora

// Adding or editing one menu item; the rules, the photo copy and the delete are the form's.
Rectangle {
    id: screen
    property alias itemId: form.itemId
    signal closed()
    color: Theme.page
    focus: true
    Keys.onEscapePressed: closed()

    ItemFormController {
        id: form
        state: AppState
        onFinished: screen.closed()
    }

    ScreenBar {
        id: bar
        width: parent.width
        title: form.title
        onBack: screen.closed()
    }

    KeepFocusInView { flickable: flick }
    Flickable {
        id: flick
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: fields.implicitHeight + 48
        clip: true
        Column {
            id: fields
            width: Math.min(parent.width - 32, 640)
            x: (parent.width - width) / 2
            spacing: 8

            FieldLabel { text: "Item name *"; width: parent.width }
            AppField {
                objectName: "name"
                width: parent.width
                text: form.name
                onTextEdited: form.name = text
            }

            FieldLabel { text: "Code (type this number at the counter)"; width: parent.width; topPadding: 6 }
            AppField {
                objectName: "code"
                width: parent.width
                placeholderText: "e.g. 12"
                inputMethodHints: Qt.ImhDigitsOnly
                text: form.code
                onTextEdited: form.code = text
            }

            FieldLabel { text: "Category *"; width: parent.width; topPadding: 6 }
            ChoiceBox {
                id: categoryBox
                objectName: "category"
                width: parent.width
                placeholder: "Choose a category"
                // The list before the index: a new list resets the index, which the form's
                // own index then puts back.
                model: form.categoryChoices
                currentIndex: form.categoryIndex
                onActivated: (index) => {
                    if (index === form.categoryChoices.length - 1) {
                        currentIndex = Qt.binding(() => form.categoryIndex)
                        newCategory.openWith("")
                    } else {
                        form.category = form.categoryChoices[index]
                    }
                }
            }

            Row {
                width: parent.width
                spacing: 12
                topPadding: 6
                Column {
                    width: (parent.width - parent.spacing) / 2
                    spacing: 8
                    FieldLabel { text: "Price (₹) *"; width: parent.width }
                    AppField {
                        objectName: "price"
                        width: parent.width
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        text: form.price
                        onTextEdited: form.price = text
                    }
                }
                Column {
                    width: (parent.width - parent.spacing) / 2
                    spacing: 8
                    FieldLabel { text: "Half price (optional)"; width: parent.width }
                    AppField {
                        objectName: "halfPrice"
                        width: parent.width
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        text: form.halfPrice
                        onTextEdited: form.halfPrice = text
                    }
                }
            }

            FieldLabel { text: "GST"; width: parent.width; topPadding: 6 }
            Flow {
                width: parent.width
                spacing: 8
                Repeater {
                    model: form.gstChoices
                    delegate: Rectangle {
                        required property var modelData
                        readonly property bool chosen: modelData.rate === form.gst
                        objectName: "gst_" + modelData.rate
                        width: 64; height: 40; radius: 20
                        color: chosen ? Theme.accent : Theme.white
                        border.color: chosen ? Theme.accent : Theme.line
                        Text {
                            textFormat: Text.PlainText
                            anchors.centerIn: parent
                            text: modelData.label
                            color: parent.chosen ? Theme.white : Theme.ink
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
                            font.bold: parent.chosen
                        }
                        MouseArea { anchors.fill: parent; onClicked: form.gst = modelData.rate }
                    }
                }
            }

            Item {
                width: parent.width
                height: 44
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Add-ons (optional)"
                    color: Theme.ink
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    font.bold: true
                }
                OutlineButton {
                    objectName: "addAddon"
                    visible: form.canAddAddon
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    implicitHeight: 38
                    width: 84
                    text: "Add"
                    onClicked: form.addAddon()
                }
            }
            Repeater {
                model: form.addons
                delegate: Row {
                    id: addon
                    required property var modelData
                    required property int index
                    width: fields.width
                    spacing: 8
                    AppField {
                        objectName: "addonName_" + addon.index
                        width: addon.width - 120 - 40 - 2 * addon.spacing
                        placeholderText: "e.g. Extra cheese"
                        text: addon.modelData.name
                        onTextEdited: form.setAddonName(addon.index, text)
                    }
                    AppField {
                        objectName: "addonPrice_" + addon.index
                        width: 120
                        placeholderText: "₹ (0 = free)"
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        text: addon.modelData.price
                        onTextEdited: form.setAddonPrice(addon.index, text)
                    }
                    IconButton {
                        anchors.verticalCenter: parent.verticalCenter
                        iconName: "close"
                        tone: Theme.muted
                        tip: "Remove"
                        onClicked: form.removeAddon(addon.index)
                    }
                }
            }

            FieldLabel { text: "Photo"; width: parent.width; topPadding: 6 }
            Row {
                spacing: 14
                Rectangle {
                    width: 96; height: 96; radius: 14
                    color: Theme.tint
                    clip: true
                    Image {
                        id: preview
                        objectName: "photoPreview"
                        anchors.fill: parent
                        source: form.photoUrl
                        sourceSize.width: 192
                        sourceSize.height: 192
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                        visible: status === Image.Ready
                    }
                    Icon {
                        visible: !preview.visible
                        anchors.centerIn: parent
                        width: 34; height: 34
                        name: "photo"
                        color: Theme.accent
                    }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    OutlineButton {
                        objectName: "choosePhoto"
                        implicitHeight: 40
                        width: 150
                        text: form.photoButtonText
                        onClicked: { picker.active = true; picker.item.open() }
                    }
                    OutlineButton {
                        objectName: "removePhoto"
                        visible: form.hasPhoto
                        implicitHeight: 40
                        width: 150
                        text: "Remove photo"
                        onClicked: form.removePhoto()
                    }
                }
            }

            Item { width: 1; height: 4 }
            Item {
                width: parent.width
                height: 56
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    Text { textFormat: Text.PlainText; text: "Veg"; color: Theme.ink; font.family: Theme.fontFamily; font.pixelSize: 15; font.bold: true }
                    Text { textFormat: Text.PlainText; text: form.vegSubtitle; color: Theme.muted; font.family: Theme.fontFamily; font.pixelSize: 13 }
                }
                AppSwitch {
                    objectName: "veg"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    checked: form.veg
                    onToggled: form.veg = checked
                }
            }
            Item {
                width: parent.width
                height: 56
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    Text { textFormat: Text.PlainText; text: "Available"; color: Theme.ink; font.family: Theme.fontFamily; font.pixelSize: 15; font.bold: true }
                    Text { textFormat: Text.PlainText; text: "Turn off to show \"Out of stock\""; color: Theme.muted; font.family: Theme.fontFamily; font.pixelSize: 13 }
                }
                AppSwitch {
                    objectName: "available"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    checked: form.inStock
                    onToggled: form.inStock = checked
                }
            }

            ErrorLine { objectName: "error"; width: parent.width; text: form.error }
            Item { width: 1; height: 4 }
            AccentButton {
                objectName: "save"
                width: parent.width
                text: "Save item"
                onClicked: form.save()
            }
            OutlineButton {
                objectName: "delete"
                visible: !form.isNew
                width: parent.width
                text: "Delete item"
                contentItem: Text {
                    textFormat: Text.PlainText
                    text: "Delete item"
                    color: Theme.red
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: confirmDelete.open()
            }
        }
    }

    CategoryNameDialog {
        id: newCategory
        objectName: "newCategoryDialog"
        title: "New category"
        acceptText: "Add"
        onSubmitted: (name) => {
            message = form.addCategory(name)
            if (message.length === 0)
                close()
        }
    }

    AppDialog {
        id: confirmDelete
        objectName: "confirmDelete"
        title: "Delete item?"
        width: Math.min(380, screen.width - 32)
        Text {
            textFormat: Text.PlainText
            width: parent.width
            wrapMode: Text.Wrap
            text: form.deleteText
            color: Theme.ink
            font.family: Theme.fontFamily
            font.pixelSize: 15
        }
        DialogButtons {
            width: parent.width
            acceptText: "Delete"
            tone: Theme.red
            onCancelClicked: confirmDelete.close()
            onAcceptClicked: { confirmDelete.close(); form.deleteItem() }
        }
    }

    // The chooser is made when first asked for, so the form opens without it.
    Loader {
        id: picker
        active: false
        sourceComponent: FileDialog {
            title: "Choose a photo"
            currentFolder: form.pictureFolder
            nameFilters: ["Pictures (*.jpg *.jpeg *.png *.webp *.bmp *.gif)", "All files (*)"]
            onAccepted: form.usePhoto(selectedFile)
        }
    }
}

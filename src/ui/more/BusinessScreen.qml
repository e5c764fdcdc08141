import QtQuick
import QtQuick.Dialogs
import Kelvora

// What the bills say about the restaurant: name, tax numbers, address, UPI, footer and logo;
// and the branch of this device.
Rectangle {
    id: screen
    signal closed()
    color: Theme.page
    focus: true
    Keys.onEscapePressed: closed()

    BusinessController {
        id: form
        state: AppState
        onFinished: screen.closed()
    }

    ScreenBar {
        id: bar
        width: parent.width
        title: "Business details"
        onBack: screen.closed()
    }

    KeepFocusInView { flickable: page }
    Flickable {
        id: page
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

            FieldLabel { text: "Business name *"; width: parent.width }
            AppField {
                objectName: "name"
                width: parent.width
                text: form.name
                onTextEdited: form.name = text
            }

            FieldLabel { text: "GSTIN"; width: parent.width; topPadding: 6 }
            AppField {
                objectName: "gstin"
                width: parent.width
                placeholderText: "19ABCDE1234F1Z5"
                font.capitalization: Font.AllUppercase
                inputMethodHints: Qt.ImhUppercaseOnly | Qt.ImhNoPredictiveText
                text: form.gstin
                onTextEdited: form.gstin = text
            }

            FieldLabel { text: "FSSAI licence number"; width: parent.width; topPadding: 6 }
            AppField {
                objectName: "fssai"
                width: parent.width
                placeholderText: "14 digits"
                maximumLength: 14
                inputMethodHints: Qt.ImhDigitsOnly
                text: form.fssai
                onTextEdited: form.fssai = text
            }

            FieldLabel { text: "Address"; width: parent.width; topPadding: 6 }
            AppTextArea {
                objectName: "address"
                width: parent.width
                lines: 2
                text: form.address
                onTextChanged: if (text !== form.address) form.address = text
            }

            FieldLabel { text: "UPI ID (QR on UPI bills)"; width: parent.width; topPadding: 6 }
            AppField {
                objectName: "upi"
                width: parent.width
                placeholderText: "name@bank"
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                text: form.upi
                onTextEdited: form.upi = text
            }

            FieldLabel { text: "Bill footer message"; width: parent.width; topPadding: 6 }
            AppField {
                objectName: "footer"
                width: parent.width
                text: form.footer
                onTextEdited: form.footer = text
            }

            FieldLabel { text: "Restaurant logo"; width: parent.width; topPadding: 6 }
            Row {
                spacing: 14
                Rectangle {
                    width: 84; height: 84; radius: 14
                    color: Theme.white
                    border.color: Theme.line
                    clip: true
                    Image {
                        id: preview
                        objectName: "logoPreview"
                        anchors.fill: parent
                        anchors.margins: 6
                        source: form.logoUrl
                        fillMode: Image.PreserveAspectFit
                        visible: status === Image.Ready
                    }
                    Icon {
                        visible: !preview.visible
                        anchors.centerIn: parent
                        width: 32; height: 32
                        name: "photo"
                        color: Theme.accent
                    }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    OutlineButton {
                        objectName: "chooseLogo"
                        implicitHeight: 40
                        width: 150
                        text: form.logoButtonText
                        onClicked: { picker.active = true; picker.item.open() }
                    }
                    TextButton {
                        objectName: "removeLogo"
                        visible: form.hasLogo
                        text: "Remove"
                        tone: Theme.red
                        onClicked: form.removeLogo()
                    }
                }
            }

            Item {
                width: parent.width
                height: 60
                Column {
                    anchors.left: parent.left
                    anchors.right: printLogo.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        elide: Text.ElideRight
                        text: "Print the logo on bills"
                        color: form.hasLogo ? Theme.ink : Theme.muted
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        font.bold: true
                    }
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        elide: Text.ElideRight
                        text: "Turn off for faster bills and less paper"
                        color: Theme.muted
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                    }
                }
                AppSwitch {
                    id: printLogo
                    objectName: "printLogo"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    enabled: form.hasLogo
                    opacity: enabled ? 1 : 0.5
                    checked: form.printLogo
                    onToggled: form.printLogo = checked
                }
            }

            FieldLabel { text: "Branch name of this device (optional)"; width: parent.width; topPadding: 6 }
            AppField {
                objectName: "branch"
                width: parent.width
                placeholderText: "e.g. Park Street"
                text: form.branch
                onTextEdited: form.branch = text
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                wrapMode: Text.Wrap
                text: "Each device belongs to one branch. Used in the Branch comparison report."
                color: Theme.muted
                font.family: Theme.fontFamily
                font.pixelSize: 13
            }

            Item { width: 1; height: 6 }
            ErrorLine { objectName: "error"; width: parent.width; text: form.error }
            AccentButton {
                objectName: "save"
                width: parent.width
                text: "Save"
                onClicked: form.save()
            }
        }
    }

    // The chooser is made when first asked for, so the screen opens without it.
    Loader {
        id: picker
        active: false
        sourceComponent: FileDialog {
            title: "Choose a logo"
            currentFolder: form.pictureFolder
            nameFilters: ["Pictures (*.png *.jpg *.jpeg)", "All files (*)"]
            onAccepted: form.useLogo(selectedFile)
        }
    }
}

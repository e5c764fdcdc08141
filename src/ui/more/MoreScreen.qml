import QtQuick
import Kelvora

// The More tab: the person signed in, the tiles and switches of their role, the version line.
Item {
    id: screen
    property string title: "More"

    MoreController {
        id: more
        state: AppState
        onMessage: (text) => Toasts.show(text, 3)
    }

    KeepFocusInView { flickable: flick }
    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.implicitHeight + 120
        clip: true
        Column {
            id: column
            x: 24; y: 20
            width: parent.width - 48
            spacing: 10

            Text {
                textFormat: Text.PlainText
                text: screen.title
                color: Theme.ink
                font.family: Theme.fontFamily
                font.pixelSize: 22
                font.bold: true
                font.letterSpacing: -0.3
            }

            Card {
                objectName: "personCard"
                width: parent.width
                height: 80
                Rectangle {
                    id: avatar
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: 48; height: 48; radius: 24
                    color: Theme.tint
                    Text {
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: more.staffInitial
                        color: Theme.accent
                        font.family: Theme.fontFamily
                        font.pixelSize: 20
                        font.bold: true
                    }
                }
                Column {
                    anchors.left: avatar.right
                    anchors.leftMargin: 14
                    anchors.right: lockButton.left
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Text {
                        textFormat: Text.PlainText
                        objectName: "staffName"
                        width: parent.width
                        elide: Text.ElideRight
                        text: more.staffName
                        color: Theme.ink
                        font.family: Theme.fontFamily
                        font.pixelSize: 16
                        font.bold: true
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "roleLabel"
                        width: parent.width
                        elide: Text.ElideRight
                        text: more.roleLabel
                        color: Theme.muted
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                    }
                }
                OutlineButton {
                    id: lockButton
                    objectName: "lock"
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    implicitHeight: 40
                    width: 96
                    leftPadding: 30
                    text: "Lock"
                    onClicked: more.lock()
                    Icon { x: 14; width: 18; height: 18; anchors.verticalCenter: parent.verticalCenter; name: "lock"; color: Theme.ink }
                }
            }

            Item { width: 1; height: 2 }

            Repeater {
                model: more.entries
                delegate: Card {
                    id: entry
                    required property var modelData
                    objectName: "entry_" + modelData.key
                    width: column.width
                    // A long switch title takes two lines on a phone.
                    height: modelData.kind === "choice" && column.width < 420
                            ? 104 : Math.max(58, entryTitle.height + (entryNote.visible ? entryNote.height + 4 : 0) + 28)
                    readonly property bool isTile: modelData.kind === "tile"
                    // A tile is a stop of the Tab road; Enter or Space opens it.
                    activeFocusOnTab: isTile
                    Keys.onReturnPressed: activate()
                    Keys.onEnterPressed: activate()
                    Keys.onSpacePressed: activate()
                    function activate() {
                        if (modelData.screen)
                            Navigator.openScreen(modelData.screen, {})
                        else if (modelData.dialog === "pin")
                            pinDialog.openEmpty()
                        else if (modelData.dialog === "tables")
                            tablesDialog.openEmpty()
                        else if (modelData.dialog === "makemain")
                            makeMainDialog.open()
                    }
                    FocusRing { target: entry; also: entry.isTile }
                    MouseArea {
                        anchors.fill: parent
                        enabled: entry.isTile
                        onClicked: entry.activate()
                    }
                    Text {
                        id: entryTitle
                        textFormat: Text.PlainText
                        objectName: "title"
                        x: 18
                        y: entry.modelData.kind === "choice" && column.width < 420 ? 14
                           : (entry.height - height - (entryNote.visible ? entryNote.height + 4 : 0)) / 2
                        width: parent.width - 36 - (entry.modelData.kind === "switch" ? 60 : 0)
                                - (entry.modelData.kind === "choice" && column.width >= 420 ? 230 : 0)
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        text: entry.modelData.title
                        color: Theme.ink
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        font.bold: true
                    }
                    Text {
                        id: entryNote
                        objectName: "note"
                        textFormat: Text.PlainText
                        visible: !!entry.modelData.note
                        x: 18
                        anchors.top: entryTitle.bottom
                        anchors.topMargin: 4
                        width: entryTitle.width
                        wrapMode: Text.Wrap
                        text: entry.modelData.note || ""
                        color: Theme.red
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                    }
                    Icon {
                        visible: entry.modelData.kind === "tile"
                        anchors.right: parent.right
                        anchors.rightMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        width: 20; height: 20
                        name: "chevron"
                        color: Theme.muted
                    }
                    AppSwitch {
                        objectName: "switch_" + entry.modelData.key
                        visible: entry.modelData.kind === "switch"
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        checked: entry.modelData.checked === true
                        onToggled: more.setSwitch(entry.modelData.key, checked)
                    }
                    Segmented {
                        objectName: "choice_" + entry.modelData.key
                        visible: entry.modelData.kind === "choice"
                        x: column.width < 420 ? 14 : parent.width - width - 14
                        y: column.width < 420 ? 46 : (parent.height - height) / 2
                        width: column.width < 420 ? parent.width - 28 : 220
                        height: 40
                        model: entry.modelData.choices || []
                        currentIndex: entry.modelData.index === undefined ? -1 : entry.modelData.index
                        onChosen: (index) => more.setChoice(entry.modelData.key, index)
                    }
                }
            }

            Text {
                textFormat: Text.PlainText
                objectName: "version"
                width: parent.width
                topPadding: 14
                horizontalAlignment: Text.AlignHCenter
                text: more.versionText
                color: Theme.muted
                font.family: Theme.fontFamily
                font.pixelSize: 12
            }
        }
    }

    AppDialog {
        id: pinDialog
        objectName: "pinDialog"
        property string message
        title: "Change my PIN"
        width: Math.min(380, screen.width - 32)
        function openEmpty() {
            currentPin.text = ""
            newPin.text = ""
            againPin.text = ""
            message = ""
            open()
        }
        function submit() {
            message = more.changePin(currentPin.text, newPin.text, againPin.text)
            if (message.length === 0)
                close()
        }
        onOpened: currentPin.forceActiveFocus()

        FieldLabel { text: "Current PIN"; width: parent.width }
        AppField {
            id: currentPin
            objectName: "currentPin"
            width: parent.width
            echoMode: TextInput.Password
            maximumLength: 6
            inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText
            onAccepted: newPin.forceActiveFocus()
        }
        FieldLabel { text: "New PIN (4 to 6 digits)"; width: parent.width }
        AppField {
            id: newPin
            objectName: "newPin"
            width: parent.width
            echoMode: TextInput.Password
            maximumLength: 6
            inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText
            onAccepted: againPin.forceActiveFocus()
        }
        FieldLabel { text: "New PIN again"; width: parent.width }
        AppField {
            id: againPin
            objectName: "againPin"
            width: parent.width
            echoMode: TextInput.Password
            maximumLength: 6
            inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText
            onAccepted: pinDialog.submit()
        }
        ErrorLine { objectName: "pinError"; width: parent.width; text: pinDialog.message }
        DialogButtons {
            width: parent.width
            acceptText: "Change"
            onCancelClicked: pinDialog.close()
            onAcceptClicked: pinDialog.submit()
        }
    }

    AppDialog {
        id: tablesDialog
        objectName: "tablesDialog"
        property string message
        title: "Number of tables"
        width: Math.min(360, screen.width - 32)
        function openEmpty() {
            tablesField.text = more.tablesText
            message = ""
            open()
        }
        function submit() {
            message = more.setTables(tablesField.text)
            if (message.length === 0)
                close()
        }
        onOpened: { tablesField.forceActiveFocus(); tablesField.selectAll() }

        FieldLabel { text: "Tables (1 to 60)"; width: parent.width }
        AppField {
            id: tablesField
            objectName: "tablesField"
            width: parent.width
            inputMethodHints: Qt.ImhDigitsOnly
            onAccepted: tablesDialog.submit()
        }
        ErrorLine { objectName: "tablesError"; width: parent.width; text: tablesDialog.message }
        DialogButtons {
            width: parent.width
            onCancelClicked: tablesDialog.close()
            onAcceptClicked: tablesDialog.submit()
        }
    }

    AppDialog {
        id: makeMainDialog
        objectName: "makeMainDialog"
        title: "Make this the main device?"
        width: Math.min(400, screen.width - 32)
        acceptButton: makeMainButtons.accept
        onOpened: makeMainButtons.accept.forceActiveFocus()

        Text {
            objectName: "makeMainText"
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            color: Theme.ink
            font.family: Theme.fontFamily
            font.pixelSize: 14
            text: "This phone will download the restaurant data, keep working when the internet is gone, and take the orders and payments of the other devices. Keep it charged, with the screen on. Only one device can be the main device."
        }
        Text {
            objectName: "makeMainWarning"
            visible: more.mainPrinterWarning.length > 0
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            color: Theme.red
            font.family: Theme.fontFamily
            font.pixelSize: 14
            text: more.mainPrinterWarning
        }
        DialogButtons {
            id: makeMainButtons
            width: parent.width
            acceptText: "Make main"
            onCancelClicked: makeMainDialog.close()
            onAcceptClicked: {
                makeMainDialog.close()
                more.makeMain()
            }
        }
    }
}

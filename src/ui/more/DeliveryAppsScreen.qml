import QtQuick
import Kelvora

// Swiggy and Zomato: the commission kept with each of their bills, and whether their bills add
// GST.
Rectangle {
    id: screen
    signal closed()
    color: Theme.page
    focus: true
    Keys.onEscapePressed: closed()

    DeliveryAppsController {
        id: apps
        state: AppState
        onFinished: screen.closed()
    }

    ScreenBar {
        id: bar
        width: parent.width
        title: "Swiggy / Zomato"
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

            Text {
                textFormat: Text.PlainText
                width: parent.width
                bottomPadding: 6
                wrapMode: Text.Wrap
                text: "Enter Swiggy and Zomato orders from the Tables screen. The commission below is kept with each bill and shown in Reports > Order source."
                color: Theme.muted
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }

            Repeater {
                model: [{ platform: "Swiggy", key: "swiggy" }, { platform: "Zomato", key: "zomato" }]
                delegate: Column {
                    required property var modelData
                    width: fields.width
                    spacing: 8
                    topPadding: 6
                    FieldLabel { text: modelData.platform + " commission"; width: parent.width }
                    AppField {
                        objectName: modelData.key
                        width: parent.width
                        rightPadding: 40
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        text: apps[modelData.key]
                        onTextEdited: apps[modelData.key] = text
                        Text {
                            textFormat: Text.PlainText
                            anchors.right: parent.right
                            anchors.rightMargin: 16
                            anchors.verticalCenter: parent.verticalCenter
                            text: "%"
                            color: Theme.muted
                            font.family: Theme.fontFamily
                            font.pixelSize: 15
                        }
                    }
                }
            }

            Text {
                textFormat: Text.PlainText
                width: parent.width
                topPadding: 18
                text: "GST on these orders"
                color: Theme.ink
                font.family: Theme.fontFamily
                font.pixelSize: 17
                font.bold: true
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                wrapMode: Text.Wrap
                text: "Swiggy and Zomato customers pay the platform online and the platform pays you later (Home and Day close show it as \"to receive\"). Whether your bill should add GST on such orders depends on your registration. Ask your accountant, then set it here. It is on by default."
                color: Theme.muted
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
            Repeater {
                model: ["Swiggy", "Zomato"]
                delegate: Item {
                    required property string modelData
                    width: fields.width
                    height: 56
                    Text {
                        textFormat: Text.PlainText
                        anchors.left: parent.left
                        anchors.right: gst.left
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        elide: Text.ElideRight
                        text: "Add GST on " + parent.modelData + " orders"
                        color: Theme.ink
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        font.bold: true
                    }
                    AppSwitch {
                        id: gst
                        objectName: "gst_" + parent.modelData
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        checked: parent.modelData === "Swiggy" ? apps.gstSwiggy : apps.gstZomato
                        onToggled: apps.setGst(parent.modelData, checked)
                    }
                }
            }

            Item { width: 1; height: 6 }
            ErrorLine { objectName: "error"; width: parent.width; text: apps.error }
            AccentButton {
                objectName: "save"
                width: parent.width
                text: "Save"
                onClicked: apps.save()
            }
        }
    }
}

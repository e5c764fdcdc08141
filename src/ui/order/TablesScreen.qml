import QtQuick
import Kelvora

// The working tab of cashiers and waiters: tables, order kinds, and typed table numbers.
FocusScope {
    id: screen
    readonly property bool desktop: Theme.isDesktop(width)
    focus: true
    Component.onCompleted: forceActiveFocus()

    TablesController {
        id: tables
        state: AppState
        onOpenPlace: (place) => Navigator.openPlace(place)
        onOpenKind: (kind) => { sheet.kind = kind; sheet.open() }
    }
    Keys.onPressed: (event) => { event.accepted = tables.keyPressed(event.key, event.text, event.modifiers) }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 100
        clip: true
        Column {
            id: column
            x: 24; y: 20
            width: parent.width - 48
            spacing: 16

            Row {
                spacing: 12
                Text {
                    textFormat: Text.PlainText
                    text: "Tables"
                    color: Theme.ink
                    font.family: Theme.fontFamily
                    font.pixelSize: 22
                    font.bold: true
                    font.letterSpacing: -0.3
                }
                Pill {
                    objectName: "typedChip"
                    visible: tables.typed.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Table " + tables.typed + " ↵"
                }
            }
            Row {
                spacing: 16
                Repeater {
                    model: [{ label: "Free", tone: Theme.green }, { label: "Running", tone: Theme.accent }]
                    delegate: Row {
                        required property var modelData
                        spacing: 6
                        Rectangle { width: 12; height: 12; radius: 3; color: modelData.tone; anchors.verticalCenter: parent.verticalCenter }
                        Text { textFormat: Text.PlainText; text: modelData.label; color: Theme.muted; font.family: Theme.fontFamily; font.pixelSize: 13 }
                    }
                }
            }
            StateCountsBar { width: parent.width }

            Flow {
                id: grid
                width: parent.width
                spacing: 12
                readonly property int tileWidth: {
                    const most = screen.desktop ? 210 : 140
                    const perRow = Math.max(1, Math.ceil((width + spacing) / (most + spacing)))
                    return Math.floor((width - (perRow - 1) * spacing) / perRow)
                }
                Repeater {
                    model: tables.tables
                    delegate: Card {
                        required property var modelData
                        objectName: "table_" + modelData.n
                        width: grid.tileWidth
                        // Tall enough for the title, two lines and the pill on the narrowest tile.
                        height: Math.max(width / (screen.desktop ? 1.5 : 1.05), 112)
                        color: modelData.running ? Theme.runningTile : Theme.white
                        Column {
                            x: screen.desktop ? 14 : 8; y: 12
                            width: parent.width - 2 * x
                            spacing: 4
                            Text { textFormat: Text.PlainText; text: modelData.title; color: Theme.ink; font.family: Theme.fontFamily; font.pixelSize: 24; font.bold: true }
                            // On a narrow tile the total goes to a second line rather than being cut.
                            Text {
                                objectName: "tableLine_" + modelData.n
                                width: parent.width
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                textFormat: Text.PlainText
                                text: modelData.line
                                color: modelData.running ? Theme.ink : Theme.muted
                                font.family: Theme.fontFamily
                                font.pixelSize: 13
                            }
                            Pill {
                                objectName: "tablePill_" + modelData.n
                                width: Math.min(implicitWidth, parent.width)
                                visible: modelData.running
                                text: modelData.pill || ""
                                tone: Theme.stateColor(modelData.pillState || "")
                            }
                        }
                        Rectangle {
                            width: 10; height: 10; radius: 5
                            anchors.right: parent.right; anchors.top: parent.top; anchors.margins: 12
                            color: modelData.running ? Theme.accent : Theme.green
                        }
                        MouseArea { anchors.fill: parent; onClicked: Navigator.openPlace(modelData.n) }
                    }
                }
            }

            Grid {
                id: kinds
                width: parent.width
                columns: screen.desktop ? 4 : 2
                spacing: 12
                Repeater {
                    model: tables.kinds
                    delegate: Card {
                        required property var modelData
                        objectName: "kind_" + modelData.kind
                        width: (kinds.width - (kinds.columns - 1) * kinds.spacing) / kinds.columns
                        height: 64
                        Row {
                            x: 16
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 10
                            Icon { width: 24; height: 24; name: modelData.icon; color: Theme.accent }
                            Text {
                                textFormat: Text.PlainText
                                anchors.verticalCenter: parent.verticalCenter
                                text: modelData.label
                                color: Theme.ink
                                font.family: Theme.fontFamily
                                font.pixelSize: 15
                                font.bold: modelData.running
                            }
                        }
                        MouseArea { anchors.fill: parent; onClicked: { sheet.kind = modelData.kind; sheet.open() } }
                    }
                }
            }
        }
    }

    KindSheet { id: sheet }
}

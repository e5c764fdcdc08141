import QtQuick
import Kelvora

// The newest 300 things people did, newest first; voids and failed sign-ins stand out in red.
Rectangle {
    id: screen
    signal closed()
    color: Theme.page
    focus: true
    Keys.onEscapePressed: closed()

    AuditController { id: audit; state: AppState }

    ScreenBar {
        id: bar
        width: parent.width
        title: "Audit log"
        onBack: screen.closed()
    }

    // Empty, or the store's message when the log could not be read.
    Text {
        textFormat: Text.PlainText
        objectName: "emptyAudit"
        visible: audit.rows.length === 0
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: audit.problem.length > 0 ? audit.problem : "Nothing recorded yet"
        color: audit.problem.length > 0 ? Theme.red : Theme.muted
        font.family: Theme.fontFamily
        font.pixelSize: 15
    }

    ListView {
        id: list
        objectName: "auditList"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: Math.min(parent.width, 820)
        anchors.horizontalCenter: parent.horizontalCenter
        clip: true
        spacing: 8
        model: audit.rows
        footer: Item { width: 1; height: 32 }
        delegate: Item {
            id: row
            required property var modelData
            required property int index
            width: list.width
            height: entry.height
            Rectangle {
                id: entry
                objectName: "entry_" + row.index
                x: 16
                width: parent.width - 32
                height: texts.implicitHeight + 24
                radius: 14
                color: Theme.white
                border.width: row.modelData.alert ? 1.5 : 1
                border.color: row.modelData.alert ? Theme.red : Theme.line
                Column {
                    id: texts
                    x: 14
                    y: 12
                    width: parent.width - 28
                    spacing: 3
                    Row {
                        width: parent.width
                        spacing: 10
                        Text {
                            textFormat: Text.PlainText
                            width: Math.min(implicitWidth, parent.width - time.implicitWidth - 10)
                            elide: Text.ElideRight
                            text: row.modelData.action
                            color: Theme.ink
                            font.family: Theme.fontFamily
                            font.pixelSize: 15
                            font.bold: true
                        }
                        Text {
                            textFormat: Text.PlainText
                            id: time
                            anchors.baseline: parent.children[0].baseline
                            text: row.modelData.time
                            color: Theme.muted
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: row.modelData.line
                        color: Theme.muted
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                    }
                }
            }
        }
    }
}

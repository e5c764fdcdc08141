import QtQuick
import QtQuick.Controls.Basic
import Kelvora

// "Refresh list": a round arrow, or a small spinner while the lists load.
IconButton {
    id: button
    property bool loading
    iconName: loading ? "" : "refresh"
    tone: Theme.accent
    tip: "Refresh list"
    enabled: !loading
    BusyIndicator {
        anchors.centerIn: parent
        width: 22; height: 22
        running: button.loading
        visible: button.loading
    }
}

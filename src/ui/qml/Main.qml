import QtQuick
import QtQuick.Window
import Kelvora

Window {
    id: root
    width: 1280
    height: 800
    visible: true
    title: "Restaurant POS"
    color: "#F6F4F1"

    Text {
        anchors.centerIn: parent
        text: AppState.businessName
        font.pixelSize: 28
        color: "#2B2623"
    }
}

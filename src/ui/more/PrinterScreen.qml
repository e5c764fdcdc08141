import QtQuick
import Kelvora

// The bill and kitchen printers; every change is stored as it is made.
Rectangle {
    id: screen
    signal closed()
    color: Theme.page
    focus: true
    Keys.onEscapePressed: closed()

    PrinterController { id: printerModel; state: AppState; printing: Printing }

    ScreenBar {
        id: bar
        width: parent.width
        title: "Printers"
        onBack: screen.closed()
    }

    Flickable {
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: column.implicitHeight + 48
        clip: true
        Column {
            id: column
            width: Math.min(parent.width - 32, 720)
            x: (parent.width - width) / 2
            spacing: 16
            PrinterCardView { width: parent.width; card: printerModel.bill; printers: printerModel }
            PrinterCardView { width: parent.width; card: printerModel.kot; printers: printerModel }
            Text {
                textFormat: Text.PlainText
                objectName: "printerNote"
                width: parent.width
                leftPadding: 4
                rightPadding: 4
                wrapMode: Text.Wrap
                text: "Works with ESC/POS thermal printers (almost all 58 mm and 80 mm receipt printers). USB printers must be installed in Windows first; they then appear in the list. Bluetooth printers must be paired in the phone settings first (Android)."
                color: Theme.muted
                font.family: Theme.fontFamily
                font.pixelSize: 13
            }
        }
    }
}

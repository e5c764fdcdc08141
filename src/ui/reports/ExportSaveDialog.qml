import QtQuick
import QtQuick.Dialogs
import Kelvora

// Where an exported report goes; made the first time a report is exported, so the reports tab
// comes up without the dialogs library.
FileDialog {
    id: dialog
    property ReportsController reports
    fileMode: FileDialog.SaveFile
    onAccepted: Toasts.show(dialog.reports.saveExport(dialog.selectedFile, dialog.currentFolder), 4)
    onRejected: Toasts.show(dialog.reports.cancelExport(), 3)
}

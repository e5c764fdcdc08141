/*
 * Answers Bluetooth calls on the desktop with fixed results, whatever the arguments.
 */
#include "printing/bluetooth.h"

QFuture<QList<BtPrinter>> DesktopBluetooth::listBluetoothPrinters() {
    return readyFuture(QList<BtPrinter>());
}

QFuture<PrintResult> DesktopBluetooth::writeToBluetoothPrinter(const QString&, const QByteArray&) {
    return readyFuture(PrintResult(printmsg::bluetoothAndroidOnly()));
}

// Each call makes a new object, which holds no state.
std::shared_ptr<BluetoothPrinting> systemBluetooth() {
    return std::make_shared<DesktopBluetooth>();
}

#pragma once

#include "printing/printresult.h"

#include <memory>
#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>

// A paired Bluetooth printer as the phone lists it.
struct BtPrinter {
    QString name;
    QString mac;

    bool operator==(const BtPrinter&) const = default;
};

// Bluetooth printing. Only Android phones print over Bluetooth; the desktop answers that it
// cannot, so that the rest of the program needs no platform checks.
class BluetoothPrinting {
public:
    virtual ~BluetoothPrinting() = default;
    virtual QFuture<QList<BtPrinter>> listBluetoothPrinters() = 0;
    // Nothing when the bytes were written, otherwise the message to show.
    virtual QFuture<PrintResult> writeToBluetoothPrinter(const QString& mac,
                                                         const QByteArray& bytes) = 0;
};

// Windows and Linux: no printers, and a write answers that only phones print over Bluetooth.
class DesktopBluetooth final : public BluetoothPrinting {
public:
    QFuture<QList<BtPrinter>> listBluetoothPrinters() override;
    QFuture<PrintResult> writeToBluetoothPrinter(const QString& mac,
                                                 const QByteArray& bytes) override;
};

// The Bluetooth printing of the platform the program runs on.
std::shared_ptr<BluetoothPrinting> systemBluetooth();

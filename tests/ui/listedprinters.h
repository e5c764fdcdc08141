#pragma once

#include "printing/bluetooth.h"
#include "printing/printers.h"
#include "printing/spooler.h"

#include <memory>

// The printers a test machine lists: installed printers come from this spooler's own list (the
// system's spooler is not for tests to change), paired Bluetooth printers from this list (there is
// no phone here). Network printers are real listeners.
class ListedSpooler final : public Spooler {
public:
    explicit ListedSpooler(QStringList names) : m_names(std::move(names)) {}
    PrintResult printRaw(const QString& name, const QByteArray&) override {
        return printmsg::cannotOpen(name);
    }
    PrintResult reportedProblem(const QString&) override { return std::nullopt; }
    QStringList listPrintersFast() override { return m_names; }

protected:
    QString listProgram() const override { return {}; }
    QStringList listArguments() const override { return {}; }

private:
    QStringList m_names;
};

class ListedBluetooth final : public BluetoothPrinting {
public:
    explicit ListedBluetooth(QList<BtPrinter> paired) : m_paired(std::move(paired)) {}
    QFuture<QList<BtPrinter>> listBluetoothPrinters() override { return readyFuture(m_paired); }
    QFuture<PrintResult> writeToBluetoothPrinter(const QString&, const QByteArray&) override {
        return readyFuture(PrintResult(printmsg::bluetoothAndroidOnly()));
    }

private:
    QList<BtPrinter> m_paired;
};

inline std::unique_ptr<Printers> listedPrinters(QStringList installed = {},
                                                QList<BtPrinter> paired = {}) {
    using namespace std::chrono_literals;
    return std::make_unique<Printers>(std::make_shared<ListedSpooler>(std::move(installed)),
                                      std::make_shared<ListedBluetooth>(std::move(paired)), 5s);
}

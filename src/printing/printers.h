#pragma once

#include "printing/bluetooth.h"
#include "printing/printresult.h"
#include "printing/spooler.h"
#include "state/printerconfig.h"

#include <chrono>
#include <functional>
#include <memory>

// Delivers slips to the configured printers. The program makes one and hands it to whatever
// prints; tests give it their own spooler, Bluetooth and a shorter limit.
class Printers {
public:
    static constexpr std::chrono::milliseconds jobLimit{12'000};

    explicit Printers(std::shared_ptr<Spooler> spooler = systemSpooler(),
                      std::shared_ptr<BluetoothPrinting> bluetooth = systemBluetooth(),
                      std::chrono::milliseconds limit = jobLimit);

    // Nothing when the bytes were delivered, otherwise the message why not; every kind of
    // printer answers within the limit. Two prints never wait for each other: each has its own
    // connection or spooler job, and the printer or spooler orders them.
    //  - "usb": the spooler's problem check, then the raw job, both on a spooler worker (the
    //    job is abandoned, not cancelled, when the limit passes);
    //  - "bt": the Bluetooth write;
    //  - anything else: the network printer at host:port.
    QFuture<PrintResult> sendToPrinter(const PrinterConfig& config, const QByteArray& bytes) const;

    Spooler& spooler() const { return *m_spooler; }
    BluetoothPrinting& bluetooth() const { return *m_bluetooth; }
    std::chrono::milliseconds limit() const { return m_limit; }

private:
    std::shared_ptr<Spooler> m_spooler;
    std::shared_ptr<BluetoothPrinting> m_bluetooth;
    std::chrono::milliseconds m_limit;
};

// A job's answer, or the did-not-answer text when the limit passes first. A job that ends in an
// exception answers "Printing failed part way": a print has always an answer.
QFuture<PrintResult> withinLimit(QFuture<PrintResult> job, std::chrono::milliseconds limit);

// A spooler job run on a spooler worker, answered like withinLimit. When every worker is held by
// an abandoned job, a new one waits for a free worker; if its limit passes first, the user has
// been told it did not print, so it is dropped instead of printing whenever a worker frees up.
QFuture<PrintResult> spoolWithinLimit(std::function<PrintResult()> job,
                                      std::chrono::milliseconds limit);

/*
 * Sends a test page directly to the printer configured under the prefix, without going through
 * PrintQueue, or answers at once when that configuration is not set.
 */
#include "printing/printtest.h"

#include "printing/printers.h"
#include "printing/slips.h"
#include "state/printerconfig.h"

QFuture<PrintResult> printTest(const AppState& state, const Printers& printers,
                               const QString& prefix) {
    const PrinterConfig config = printerConfig(state, prefix);
    if (config.isSet()) {
        // Any prefix but "kot" gets the bill label.
        const QString label = prefix == QLatin1String("kot") ? QStringLiteral("KOT printer")
                                                             : QStringLiteral("Bill printer");
        return printers.sendToPrinter(config, buildTestPage(label, config.characters()));
    }
    // A kind that is neither USB nor Bluetooth falls through to the address message.
    if (config.isUsb() || config.isBt())
        return readyFuture(PrintResult(printmsg::choosePrinterFirst()));
    return readyFuture(PrintResult(printmsg::enterAddressFirst()));
}

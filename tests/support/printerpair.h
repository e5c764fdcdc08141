#pragma once

#include "state/appstate.h"
#include "support/testprinter.h"

// The counter's bill and kitchen printers as two listeners on 127.0.0.1.
struct PrinterPair {
    TestPrinter billPrinter;
    TestPrinter kotPrinter;

    // Sends the state's bills and kitchen tickets to the two listeners.
    void connectPrinters(AppState& state) const {
        state.setSetting("bill_host", "127.0.0.1");
        state.setSetting("bill_port", QString::number(billPrinter.port()));
        state.setSetting("kot_host", "127.0.0.1");
        state.setSetting("kot_port", QString::number(kotPrinter.port()));
    }
};

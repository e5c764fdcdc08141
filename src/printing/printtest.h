#pragma once

#include "printing/printresult.h"

#include <QFuture>

class AppState;
class Printers;

// Prints the test page on the bill printer (prefix "bill") or the KOT printer ("kot"), or
// answers what is missing from its settings.
QFuture<PrintResult> printTest(const AppState& state, const Printers& printers,
                               const QString& prefix);

#pragma once

#include "models/business.h"

#include <optional>
#include <QString>

class AppState;

// One of the two printers: the bill printer (settings prefix "bill") or the KOT printer ("kot").
struct PrinterConfig {
    QString type = QStringLiteral("net"); // "net", "usb" (installed in the system) or "bt"
    QString host;                         // network printer address
    int port = 9100;                      // network printer TCP port
    QString usb;                          // name of the installed printer
    QString btMac;                        // MAC address of the paired Bluetooth printer
    int width = 80;                       // paper width in millimetres

    bool isUsb() const { return type == QLatin1String("usb"); }
    bool isBt() const { return type == QLatin1String("bt"); }
    // Whether the field this kind of printer needs is filled in; spaces alone do not count.
    bool isSet() const;
    // Characters in one printed line on this printer's paper.
    int characters() const;

    // Reads prefix + "_type", "_host", "_port", "_width", "_usb" and "_btmac". A port or width
    // that is not an integer reads as its default.
    static PrinterConfig fromSettings(const Settings& settings, const QString& prefix);
};

PrinterConfig printerConfig(const AppState& state, const QString& prefix);
// Cancelled-item tickets always go here, never through the routes.
PrinterConfig kotPrinter(const AppState& state);
// What a device about to hold every device's orders lacks for printing them: none when its
// kitchen printer (while tickets are on) and its bill printer are set up.
std::optional<QString> mainPrinterWarning(const AppState& state);

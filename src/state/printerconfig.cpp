#include "state/printerconfig.h"

#include "models/paperwidth.h"
#include "state/appstate.h"

namespace {
int intOr(const QString& text, int fallback) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : fallback;
}
} // namespace

bool PrinterConfig::isSet() const {
    if (isUsb())
        return !usb.trimmed().isEmpty();
    if (isBt())
        return !btMac.trimmed().isEmpty();
    return !host.trimmed().isEmpty();
}

int PrinterConfig::characters() const {
    return lineWidthForPaper(width);
}

PrinterConfig PrinterConfig::fromSettings(const Settings& s, const QString& prefix) {
    const auto key = [&](const char* suffix) { return prefix + QLatin1String(suffix); };
    PrinterConfig c;
    c.type = s.value(key("_type"), QStringLiteral("net"));
    c.host = s.value(key("_host"));
    c.port = intOr(s.value(key("_port"), QStringLiteral("9100")), 9100);
    c.usb = s.value(key("_usb"));
    c.btMac = s.value(key("_btmac"));
    c.width = intOr(s.value(key("_width"), QStringLiteral("80")), 80);
    return c;
}

PrinterConfig printerConfig(const AppState& state, const QString& prefix) {
    return PrinterConfig::fromSettings(state.settings(), prefix);
}

PrinterConfig kotPrinter(const AppState& state) {
    return printerConfig(state, QStringLiteral("kot"));
}

std::optional<QString> mainPrinterWarning(const AppState& state) {
    const bool noKitchen = state.kotMode() && !kotPrinter(state).isSet();
    const bool noBill = !printerConfig(state, QStringLiteral("bill")).isSet();
    if (!noKitchen && !noBill)
        return std::nullopt;
    const QString what = noKitchen && noBill ? QStringLiteral("kitchen or bill printer")
                         : noKitchen         ? QStringLiteral("kitchen printer")
                                             : QStringLiteral("bill printer");
    return QStringLiteral("No %1 is set up on this device: as the main device it prints for "
                          "every device, and until one is set up those slips wait here.")
        .arg(what);
}

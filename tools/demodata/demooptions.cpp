/*
 * Turns the tool's command line into a DemoOptions or a message for the user. readDemoOptions
 * walks the arguments once, left to right, and returns at the first problem, so a caller gets
 * either a full set of options or one text. Numbers are checked by readNumber. Printer values go
 * to readPrinterAddress, which gives only the reason for a refusal; printerProblem then adds the
 * option and the text as typed.
 */
#include "demooptions.h"

#include <algorithm>
#include <charconv>
#include <QRegularExpression>

const char* const demoUsage =
    "usage: kelvora_demo_data <data folder> [--days N] [--per-day N] [--seed S] [--until-now]\n"
    "                         [--bill-printer HOST[:PORT]] [--kot-printer HOST[:PORT]]\n";

namespace {
// from_chars skips no leading space and takes no plus sign, and the comparison with end refuses
// trailing text, so " 30" and "30x" both fail. out is written only on success, so a default
// already in it survives a bad value.
template <typename T> bool readNumber(const QString& text, T lo, T hi, T& out) {
    const std::string digits = text.toStdString();
    const char* end = digits.data() + digits.size();
    T value{};
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    if (error != std::errc() || stop != end || digits.empty() || value < lo || value > hi)
        return false;
    out = value;
    return true;
}

bool isIpv4(const QString& host) {
    const QStringList parts = host.split(QLatin1Char('.'));
    int part = 0;
    return parts.size() == 4 && std::all_of(parts.begin(), parts.end(), [&](const QString& p) {
               return p.size() <= 3 && readNumber(p, 0, 255, part);
           });
}

bool isHostName(const QString& host) {
    // Each label is a letter or digit, optionally followed by up to 61 letters, digits or hyphens
    // and a closing letter or digit: 63 characters at most, with no hyphen at either end.
    static const QRegularExpression name(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,"
                       "61}[A-Za-z0-9])?)*$"));
    static const QRegularExpression numeric(QStringLiteral("^[0-9.]+$"));
    // All digits and dots is meant as an address, and must then be a whole one.
    return host.size() <= 253 && name.match(host).hasMatch() && !numeric.match(host).hasMatch();
}

QString printerProblem(const QString& option, const QString& text, const QString& why) {
    return QStringLiteral("%1 \"%2\": %3; give HOST:PORT, such as 192.168.1.50:9100")
        .arg(option, text, why);
}
} // namespace

std::variant<DemoPrinter, QString> readPrinterAddress(const QString& text) {
    DemoPrinter printer;
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    printer.host = colon < 0 ? text : text.left(colon);
    // With no colon the default port stays. A colon with nothing after it is refused, because
    // readNumber fails on empty text.
    if (colon >= 0 && !readNumber(text.mid(colon + 1), 1, 65535, printer.port))
        return QStringLiteral("the port must be a number from 1 to 65535");
    if (printer.host.isEmpty())
        return QStringLiteral("the host is missing");
    if (!isIpv4(printer.host) && !isHostName(printer.host))
        return QStringLiteral("\"%1\" is neither an IPv4 address nor a host name")
            .arg(printer.host);
    return printer;
}

std::variant<DemoOptions, QString> readDemoOptions(const QStringList& arguments) {
    DemoOptions o;
    bool haveFolder = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        const bool takesValue =
            arg == QLatin1String("--days") || arg == QLatin1String("--per-day") ||
            arg == QLatin1String("--seed") || arg == QLatin1String("--bill-printer") ||
            arg == QLatin1String("--kot-printer");
        // Checked before the index moves on, so the read below stays inside the list. The value is
        // taken whatever it looks like: in "--days --seed 5", "--seed" becomes the value of --days
        // and fails as a number.
        if (takesValue && i + 1 >= arguments.size())
            return QStringLiteral("%1 needs a value").arg(arg);
        const QString value = takesValue ? arguments[++i] : QString();
        if (arg == QLatin1String("--days")) {
            if (!readNumber(value, 1, 3660, o.days))
                return QStringLiteral("--days must be a number from 1 to 3660, not \"%1\"")
                    .arg(value);
        } else if (arg == QLatin1String("--per-day")) {
            if (!readNumber(value, 1, 5000, o.perDay))
                return QStringLiteral("--per-day must be a number from 1 to 5000, not \"%1\"")
                    .arg(value);
        } else if (arg == QLatin1String("--seed")) {
            // T is spelled out because the two bounds have different types and it could not be
            // deduced. Being unsigned, it also makes from_chars refuse a minus sign.
            if (!readNumber<std::uint64_t>(value, 0, UINT64_MAX, o.seed))
                return QStringLiteral("--seed must be a whole number from 0, not \"%1\"")
                    .arg(value);
        } else if (arg == QLatin1String("--bill-printer") ||
                   arg == QLatin1String("--kot-printer")) {
            const std::variant<DemoPrinter, QString> printer = readPrinterAddress(value);
            if (const QString* why = std::get_if<QString>(&printer))
                return printerProblem(arg, value, *why);
            (arg == QLatin1String("--bill-printer") ? o.billPrinter : o.kotPrinter) =
                std::get<DemoPrinter>(printer);
        } else if (arg == QLatin1String("--until-now")) {
            o.untilNow = true;
        } else if (arg.startsWith(QLatin1Char('-'))) {
            // Comes after the known options, so a mistyped one is reported and not taken for the
            // folder.
            return QStringLiteral("unknown option %1").arg(arg);
        } else if (arg.isEmpty()) {
            return QStringLiteral("the data folder must not be empty");
        } else if (haveFolder) {
            return QStringLiteral("one data folder only, not both \"%1\" and \"%2\"")
                .arg(o.folder, arg);
        } else {
            o.folder = arg;
            haveFolder = true;
        }
    }
    if (!haveFolder)
        return QStringLiteral("give the data folder to fill");
    return o;
}

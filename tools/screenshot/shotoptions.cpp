/*
 * Turns the command line into checked options, or into a message about the first problem found;
 * nothing is printed here and the program is not ended. The parser splits the arguments, small
 * readers convert the texts of single options, and a last check looks at the filled options
 * together. The PIN has to be read before the screen, because the default screen depends on it.
 */
#include "shotoptions.h"

#include <QCommandLineParser>
#include <QRegularExpression>

namespace {
const QStringList namedScreens{"lock", "tabs", "goto", "help", "board", "receipt"};

bool isPlaceId(const QString& text) {
    // The minus sign is allowed because open orders in older files may sit at 0 to -3. Nine digits
    // at most keep the later toLongLong within range; whether the place can be opened is checked
    // once the store is loaded.
    static const QRegularExpression id(QStringLiteral("^-?[0-9]{1,9}$"));
    return id.match(text).hasMatch();
}

bool isScreenFile(const QString& name) {
    // Slashes are refused, so the text stays a single file name when it is appended to the
    // interface's resource folder: StaffScreen.qml passes, sub/StaffScreen.qml does not.
    static const QRegularExpression file(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*\\.qml$"));
    return file.match(name).hasMatch();
}

// A positive whole number written in plain digits, or 0.
int positive(const QString& text) {
    // Six digits always fit an int. "007" gives 7, while "0", "-5", "+5" and an empty text all
    // give 0, which callers treat as a refusal.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,6}$"));
    return digits.match(text).hasMatch() ? text.toInt() : 0;
}

std::variant<QSize, QString> readSize(const QString& text) {
    // The separator is a small x: "1280X800" stays one part and "1x2x3" makes three, so both leave
    // the sizes at 0. The count is tested before the parts are indexed.
    const QStringList parts = text.split(QLatin1Char('x'));
    const int w = parts.size() == 2 ? positive(parts[0]) : 0;
    const int h = parts.size() == 2 ? positive(parts[1]) : 0;
    if (w <= 0 || h <= 0)
        return QStringLiteral("--size must look like 1280x800, not \"%1\"").arg(text);
    return QSize(w, h);
}

std::variant<QVariantMap, QString> readProperties(const QStringList& texts) {
    // A name cannot contain "=", so the first one divides the text: "title=a=b" sets title to
    // "a=b". The value may be empty or hold line breaks.
    static const QRegularExpression pair(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)=(.*)$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    // When a name is repeated, the last value replaces the earlier ones.
    QVariantMap properties;
    for (const QString& text : texts) {
        const QRegularExpressionMatch m = pair.match(text);
        if (!m.hasMatch())
            return QStringLiteral("--prop must look like NAME=VALUE, such as itemId=12, not \"%1\"")
                .arg(text);
        // Texts: the screen converts them to its properties' types, as it would a binding.
        properties.insert(m.captured(1), m.captured(2));
    }
    return properties;
}

// The combinations that cannot make a picture.
QString conflict(const ShotOptions& o, bool propertiesGiven) {
    const bool named = namedScreens.contains(o.screen);
    const bool place = o.screen.startsWith(QLatin1String("place:"));
    const bool file = o.screen.startsWith(QLatin1String("screen:"));
    if (!named && !place && !file)
        return QStringLiteral("unknown screen \"%1\"; use one of %2, place:<id> or "
                              "screen:<File.qml>")
            .arg(o.screen, namedScreens.join(QLatin1String(", ")));
    if (place && !isPlaceId(o.screen.mid(6)))
        return QStringLiteral("place:<id> needs a place number, such as place:4 (table 4) or "
                              "place:1003 (Takeaway #3), not \"%1\"")
            .arg(o.screen);
    if (file && !isScreenFile(o.screen.mid(7)))
        return QStringLiteral("screen:<File.qml> needs a file name such as "
                              "screen:StaffScreen.qml, not \"%1\"")
            .arg(o.screen);
    if (propertiesGiven && !file)
        return QStringLiteral("--prop only goes with --screen screen:<File.qml>");
    if (o.screen == QLatin1String("lock") && !o.pin.isEmpty())
        return QStringLiteral("--screen lock shows the first screen; leave out --pin");
    if (o.screen != QLatin1String("lock") && o.pin.isEmpty())
        return QStringLiteral("--screen %1 is shown to a signed-in person: add --pin")
            .arg(o.screen);
    // Other screens without a PIN were turned away just above, so this catches --tab with the lock
    // screen, including when lock was merely the default.
    if (o.tab > 0 && o.pin.isEmpty())
        return QStringLiteral("--tab picks a tab of a signed-in person: add --pin");
    return {};
}
} // namespace

QString shotUsage() {
    return QStringLiteral(
        "usage: kelvora_screenshot <data folder> <out.png> [--size WxH] [--pin PIN]\n"
        "                          [--screen NAME] [--tab N] [--prop NAME=VALUE ...]\n"
        "NAME: lock (the first screen; the default without --pin), tabs (the default with\n"
        "--pin), goto, help, board, receipt (the newest bill), place:<id> (an order screen),\n"
        "screen:<File.qml> (any screen of the interface; --prop gives it its properties, such\n"
        "as --prop itemId=12 for ItemFormScreen.qml).\n");
}

std::variant<ShotOptions, QString> readShotOptions(const QStringList& arguments) {
    QCommandLineParser args;
    args.addPositionalArgument("folder", "data folder holding (or to hold) tarvik_pos.db");
    args.addPositionalArgument("out", "PNG file to write");
    args.addOption({"size", "window size", "WxH", "1280x800"});
    args.addOption({"pin", "sign in with this PIN first", "PIN"});
    args.addOption({"screen", "the screen to show", "NAME"});
    args.addOption({"tab", "select this tab number after signing in", "N"});
    args.addOption({"prop", "a property of the screen:<File.qml> screen", "NAME=VALUE"});
    // Unlike process(), parse() reports a failure instead of ending the program, so the caller
    // chooses the output and exit status.
    if (!args.parse(arguments))
        return args.errorText();
    if (args.positionalArguments().size() != 2)
        return QStringLiteral("give a data folder and a PNG file to write");

    ShotOptions o;
    o.folder = args.positionalArguments()[0];
    o.out = args.positionalArguments()[1];
    const std::variant<QSize, QString> size = readSize(args.value("size"));
    if (const QString* error = std::get_if<QString>(&size))
        return *error;
    o.size = std::get<QSize>(size);
    o.pin = args.value("pin");
    // An empty PIN means no sign-in from here on, so an explicit empty one would quietly select
    // the lock screen.
    if (args.isSet("pin") && o.pin.isEmpty())
        return QStringLiteral("--pin needs a PIN");
    o.screen = args.isSet("screen") ? args.value("screen")
                                    : QString::fromLatin1(o.pin.isEmpty() ? "lock" : "tabs");
    if (args.isSet("tab")) {
        o.tab = positive(args.value("tab"));
        if (o.tab <= 0)
            return QStringLiteral("--tab needs a tab number from 1, not \"%1\"")
                .arg(args.value("tab"));
    }
    const std::variant<QVariantMap, QString> properties = readProperties(args.values("prop"));
    if (const QString* error = std::get_if<QString>(&properties))
        return *error;
    o.properties = std::get<QVariantMap>(properties);
    // Comes last because it compares fields that must all be filled by now.
    const QString problem = conflict(o, args.isSet("prop"));
    if (!problem.isEmpty())
        return problem;
    return o;
}

/*
 * Turns the typed drawer amounts and the day's takings into a day close: the expected cash, the
 * difference, the row to store and the texts describing it. drawerFigures alone does the sum, and
 * dayCloseRow builds the row from its result. saveDayClose takes the day's figures from its caller
 * instead of reading them again, stores the row and then audits it. The text functions read the
 * finished row by column name, so a column renamed in dayCloseRow must be renamed in them too.
 */
#include "reports/dayclose.h"

#include "models/datetimetext.h"
#include "models/money.h"
#include "reports/reporttable.h"
#include "state/appstate.h"

#include <cmath>
#include <QLocale>

std::optional<double> parseMoney(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // "inf" and "nan" read as numbers, but no drawer holds them and the store refuses NaN; and
    // a count such as 1e307 would make the difference infinite.
    if (!ok || !std::isfinite(v) || std::abs(v) > largestMoney)
        return std::nullopt;
    return v;
}

double readMoney(const QString& text) {
    return parseMoney(text).value_or(0);
}

// With "2000" as opening, 5000 of cash sales and "6900" counted, expected is 7000 and diff is
// -100. An unreadable opening counts as 0, while an unreadable count leaves counted and diff both
// empty.
DrawerFigures drawerFigures(const QString& openingText, const QString& countedText, double cash) {
    DrawerFigures f;
    f.opening = readMoney(openingText);
    f.cash = cash;
    // Typed amounts such as 2000.10 are not exact in binary; rounding to the paisa keeps a
    // matching drawer from reading as a few billionths of a rupee extra.
    f.expected = roundCents(f.opening + cash);
    // A count that is not a number yet shows no result rather than the whole drawer short.
    f.counted = parseMoney(countedText);
    if (f.counted)
        f.diff = roundCents(*f.counted - f.expected);
    return f;
}

// The exact comparison with 0 relies on drawerFigures having rounded the difference; an unrounded
// one could miss "Matches" by a tiny fraction. The amount carries no sign: -100 gives "Cash short"
// with the text for 100.
DrawerResult drawerResult(double diff) {
    if (diff == 0)
        return {QStringLiteral("Matches"), inr(0), true};
    if (diff > 0)
        return {QStringLiteral("Extra cash"), inr(diff), false};
    return {QStringLiteral("Cash short"), inr(-diff), false};
}

// The map holds only doubles, so the count is turned back into an integer. A missing key reads as
// 0.
DayVoids DayVoids::fromMap(const QMap<QString, double>& voids) {
    return {static_cast<qint64>(voids.value(QStringLiteral("count"))),
            voids.value(QStringLiteral("total"))};
}

DayFigures DayFigures::read(Db& db) {
    return {db.todaySummary(), DayVoids::fromMap(db.todayVoids())};
}

std::variant<Row, QString> dayCloseRow(const DayCloseEntry& entry, const Takings& today,
                                       const DayVoids& voids, const QString& userName,
                                       TimePoint now) {
    const double cash = today.value(QStringLiteral("Cash"));
    const DrawerFigures f = drawerFigures(entry.opening, entry.counted, cash);
    // Checking counted covers both dereferences below, as drawerFigures sets diff whenever it sets
    // counted.
    if (!f.counted)
        return QStringLiteral("Enter the cash you counted in the drawer");
    return Row{{QStringLiteral("closed_at"), dateTimeText(now)},
               {QStringLiteral("user_name"), userName},
               {QStringLiteral("opening"), f.opening},
               {QStringLiteral("cash_sales"), cash},
               {QStringLiteral("upi_sales"), today.value(QStringLiteral("UPI"))},
               {QStringLiteral("card_sales"), today.value(QStringLiteral("Card"))},
               {QStringLiteral("voided_count"), voids.count},
               {QStringLiteral("voided_amount"), voids.total},
               {QStringLiteral("expected"), f.expected},
               {QStringLiteral("counted"), *f.counted},
               {QStringLiteral("diff"), *f.diff},
               {QStringLiteral("note"), entry.note.trimmed()}};
}

QString dayClosedDetail(const Row& close) {
    // The difference keeps its sign here, unlike in closeSummary, which puts it into words.
    return QStringLiteral("Expected Rs %1, counted Rs %2, difference Rs %3")
        .arg(kelvora::_money(close.value(QStringLiteral("expected")).toDouble()),
             kelvora::_money(close.value(QStringLiteral("counted")).toDouble()),
             kelvora::_money(close.value(QStringLiteral("diff")).toDouble()));
}

std::optional<QString> saveDayClose(AppState& state, const DayCloseEntry& entry,
                                    const DayFigures& day) {
    const QString user = state.current() ? state.current()->name : QStringLiteral("-");
    auto row = dayCloseRow(entry, day.sales, day.voids, user, state.clock().now());
    if (const auto* refusal = std::get_if<QString>(&row))
        return *refusal;
    const Row& close = std::get<Row>(row);
    // The store comes first: if it throws, the audit line below is not reached.
    state.db().saveDayClose(close);
    state.audit(QStringLiteral("Day closed"), dayClosedDetail(close));
    return std::nullopt;
}

QString closedAtText(const Row& close) {
    const QString stored = close.value(QStringLiteral("closed_at")).toString();
    const QDateTime at = parseDateTimeText(stored);
    // Text that does not parse is shown as stored, so the close still has something to show in the
    // list.
    if (!at.isValid())
        return stored;
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(at, QStringLiteral("dd MMM yyyy, hh:mm AP"));
}

QString closeSummary(const Row& close) {
    const double diff = close.value(QStringLiteral("diff")).toDouble();
    const QString result = diff == 0  ? QStringLiteral("matched")
                           : diff > 0 ? QStringLiteral("extra ") + inr(diff)
                                      : QStringLiteral("short ") + inr(-diff);
    return QStringLiteral("Expected %1 · Counted %2 · %3")
        .arg(inr(close.value(QStringLiteral("expected")).toDouble()),
             inr(close.value(QStringLiteral("counted")).toDouble()), result);
}

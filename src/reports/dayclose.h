#pragma once

#include "db/db.h"
#include "models/clock.h"

#include <optional>
#include <variant>

class AppState;

// The largest amount a money field takes: up to it every amount is kept exactly to the paisa
// (2^53 paise), and the drawer's sums and differences stay finite.
constexpr double largestMoney = 9007199254740992.0 / 100;

// A money field as typed: the trimmed text as a decimal number; nothing when it is empty, not a
// number, not finite, or larger than largestMoney either way.
std::optional<double> parseMoney(const QString& text);
// The same, counting an unreadable field as 0.
double readMoney(const QString& text);

// The cash drawer as the fields stand: expected = opening + today's cash sales; the difference
// only once a counted amount has been entered. Amounts are kept to the paisa, so a drawer that
// matches reads exactly 0.
struct DrawerFigures {
    double opening = 0;
    double cash = 0;
    double expected = 0;
    std::optional<double> counted;
    std::optional<double> diff; // counted - expected, negative when short
};
DrawerFigures drawerFigures(const QString& openingText, const QString& countedText, double cash);

// The line under the counted field: "Matches" ₹0, "Extra cash" or "Cash short" with the amount.
struct DrawerResult {
    QString label;
    QString amount;       // rupee text
    bool matches = false; // shown in green; otherwise red
};
DrawerResult drawerResult(double diff);

// Today's voided bills, by creation time.
struct DayVoids {
    qint64 count = 0;
    double total = 0;
    static DayVoids fromMap(const QMap<QString, double>& voids);
};

// The figures of the day since local midnight, read together from the store so that the sales
// and the voids are always of the same day (the application state's takings are only refreshed
// by payments and voids, so after midnight they can still be yesterday's).
struct DayFigures {
    Takings sales; // as Db::todaySummary: "total", "count", "Cash", "UPI", "Card", "Online"
    DayVoids voids;
    // Throws what the store throws.
    static DayFigures read(Db& db);
};

// What the cashier typed.
struct DayCloseEntry {
    QString opening;
    QString counted;
    QString note;
};

// The day_close row to save (closed_at, user_name, opening, cash_sales, upi_sales, card_sales,
// voided_count, voided_amount, expected, counted, diff, note), or the refusal
// "Enter the cash you counted in the drawer".
std::variant<Row, QString> dayCloseRow(const DayCloseEntry& entry, const Takings& today,
                                       const DayVoids& voids, const QString& userName,
                                       TimePoint now);

// "Expected Rs 7000.00, counted Rs 6900.00, difference Rs -100.00".
QString dayClosedDetail(const Row& close);

// Saves the close with the day's figures as shown and writes the audit entry "Day closed".
// Answers the refusal, if any; a store failure is thrown and nothing is audited.
std::optional<QString> saveDayClose(AppState& state, const DayCloseEntry& entry,
                                    const DayFigures& day);

// A saved close for the list of previous closes: "10 Jun 2025, 09:41 PM" and
// "Expected ₹7000 · Counted ₹6900 · short ₹100" ("matched", "extra ₹50").
QString closedAtText(const Row& close);
QString closeSummary(const Row& close);

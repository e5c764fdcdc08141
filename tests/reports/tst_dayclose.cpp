/*
 * Tests the day close at three levels: the plain functions that work out and word the drawer's
 * figures, the store calls that keep a close, and the screen controller that joins the two. The
 * function tests pass their figures in directly, while the store and screen tests build a fresh
 * store of their own, so they do not depend on each other's order. Time comes from the store's
 * manual clock, which is set before a bill is paid because the bill's day follows from it. Screen
 * tests go from Shop to a DayCloseController over its state, type into the fields, save, and then
 * read the stored closes and the audit log back.
 */
#include "billfixture.h"
#include "reports/dayclose.h"
#include "state/appstate.h"
#include "state/pin.h"
#include "support/teststore.h"
#include "ui/reports/dayclosecontroller.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
// Saves a bill with one Thali line priced at the whole total, with no tax, so the amounts expected
// later are plain sums of the totals passed here. The bill is dated by the store's clock at the
// time of the call.
BillRecord pay(Db& db, qint64 total, const QString& mode) {
    Totals t;
    t.sub = static_cast<double>(total);
    t.total = total;
    return db.saveBill({}, {{"Thali", 1, static_cast<double>(total), 0}}, mode, "", "Ravi", 0, 4,
                       t);
}

// Finds the row id that voidBill needs from the bill's printed number, whose last part after a
// slash is the sequence: a number ending in /7 looks up seq 7. The bill must be stored already and
// its seq unique in the store, as the first row found is taken.
qint64 idOf(Db& db, const BillRecord& b) {
    const qint64 seq = b.number.section('/', -1).toLongLong();
    return db.rows("SELECT id FROM bills WHERE seq = ?", {seq})[0]["id"].toLongLong();
}

// Builds takings whose total is the sum of the four modes, so the parts and the total cannot
// disagree: takings(5000, 1200, 800, 450) has a total of 7450. The count is fixed at 1 whatever
// the amounts, so a test must not rely on it.
Takings takings(double cash, double upi = 0, double card = 0, double online = 0) {
    return {{"total", cash + upi + card + online},
            {"count", 1},
            {"Cash", cash},
            {"UPI", upi},
            {"Card", card},
            {"Online", online}};
}

// Counts entries with exactly this action text. Tests use it to show that a refused or failed save
// wrote no audit entry.
int auditCount(Db& db, const char* action) {
    return db.rows("SELECT COUNT(*) n FROM audit_log WHERE action = ?", {action})[0]["n"].toInt();
}

// A signed-in cashier with today's bills: cash 5000, UPI 1200, card 800, Swiggy 450, and a
// cash bill of 300 voided.
struct Shop {
    // The order of steps matters: the bills are paid at noon, the clock then moves to closing time
    // on the same day, and only then is the state loaded, so that it sees the finished day. The
    // PIN given to login is the one whose hash was stored for Meena.
    Shop() : store(localTime(2025, 6, 10, 21, 41)) {
        Db& db = *store.db;
        db.insertStaff("Meena", Role::Cashier, hashPin("4321"));
        store.clock.set(localTime(2025, 6, 10, 12, 0));
        pay(db, 3000, "Cash");
        pay(db, 2000, "Cash");
        pay(db, 1200, "UPI");
        pay(db, 800, "Card");
        pay(db, 450, "Online (Swiggy)");
        // The voided bill is paid like the others first, then looked up and voided. Its 300 must
        // stay out of the cash (3000 + 2000 = 5000) and show up as one void instead.
        db.voidBill(idOf(db, pay(db, 300, "Cash")), "Wrong table", "Asha");
        store.clock.set(localTime(2025, 6, 10, 21, 41));
        state = std::make_unique<AppState>(db, store.clock);
        state->load();
        state->login("4321");
    }
    // Declared before the state, so it is destroyed after it: the state is built on this store's
    // database and clock.
    TestStore store;
    std::unique_ptr<AppState> state;
};
} // namespace

// QtTest runs the private slots as tests. A slot whose name ends in _data supplies the rows for
// the slot of the same name without the ending, which then runs once for each row.
class TestDayClose : public QObject {
    Q_OBJECT

private slots:
    // A void belongs to the day its bill was made, not to the day it was voided. Both bills are
    // voided on 10 June at 9:00, but the 700 one dates from 9 June, so only the 250 one is
    // counted.
    void todayVoidsGoByCreationTime() {
        TestStore store(localTime(2025, 6, 9, 22, 0));
        Db& db = *store.db;
        const qint64 yesterdays = idOf(db, pay(db, 700, "Cash"));
        // Exactly midnight is the edge case: a bill made at 00:00 already belongs to the new day.
        store.clock.set(localTime(2025, 6, 10, 0, 0));
        const qint64 atMidnight = idOf(db, pay(db, 250, "Cash"));
        // With no voids, both keys are still there with 0, so a caller can read them without a
        // check.
        QCOMPARE(db.todayVoids(), (QMap<QString, double>{{"count", 0}, {"total", 0}}));
        store.clock.set(localTime(2025, 6, 10, 9, 0));
        db.voidBill(yesterdays, "Duplicate", "Asha"); // voided today, but yesterday's bill
        db.voidBill(atMidnight, "Duplicate", "Asha");
        // A bill that is not voided must not raise the count or the total.
        pay(db, 99, "Cash");
        QCOMPARE(db.todayVoids(), (QMap<QString, double>{{"count", 1}, {"total", 250}}));
    }

    // Follows one close into both places it is written: the day_close row, and the outbox row that
    // carries the same change under the same uid and time.
    void savedCloseAndItsChange() {
        TestStore store(localTime(2025, 6, 10, 21, 41, 5));
        Db& db = *store.db;
        const Row values{{"closed_at", "2025-06-10T21:41:05.000"},
                         {"user_name", "Meena"},
                         {"opening", 2000.0},
                         {"cash_sales", 5000.0},
                         {"upi_sales", 1200.0},
                         {"card_sales", 800.0},
                         {"voided_count", 1LL},
                         {"voided_amount", 300.0},
                         {"expected", 7000.0},
                         {"counted", 6900.0},
                         {"diff", -100.0},
                         {"note", "Paid the milkman 100"}};
        // The returned id must be that of the new row, which dayCloses gives first.
        const qint64 id = db.saveDayClose(values);
        const Row row = db.dayCloses().front();
        QCOMPARE(row["id"].toLongLong(), id);
        // Goes through the values given rather than a list of names, so a column lost or changed
        // on the way to the store fails here.
        for (auto it = values.begin(); it != values.end(); ++it)
            QCOMPARE(row[it.key()], it.value());
        QVERIFY(QRegularExpression("^[0-9a-f]{16}$").match(row["uid"].toString()).hasMatch());
        // The time of change is the manual clock's, in milliseconds, so it can be compared
        // exactly.
        QCOMPARE(row["updated_at"].toLongLong(), store.clock.nowMs());

        const std::vector<Row> out = db.rows("SELECT * FROM outbox");
        QCOMPARE(out.size(), 1u);
        QCOMPARE(out[0]["collection"].toString(), "day_close");
        QCOMPARE(out[0]["uid"], row["uid"]);
        QCOMPARE(out[0]["updated_at"].toLongLong(), store.clock.nowMs());
        QCOMPARE(out[0]["deleted"].toLongLong(), 0);
        // The JSON is compared as text, so the order of keys and the form of numbers count.
        // Doubles keep a decimal even when whole (2000.0), while voided_count is an integer and
        // stays 1. The id, uid and updated_at are not part of it.
        QCOMPARE(out[0]["json"].toString(),
                 "{\"closed_at\":\"2025-06-10T21:41:05.000\",\"user_name\":\"Meena\","
                 "\"opening\":2000.0,\"cash_sales\":5000.0,\"upi_sales\":1200.0,"
                 "\"card_sales\":800.0,\"voided_count\":1,\"voided_amount\":300.0,"
                 "\"expected\":7000.0,\"counted\":6900.0,\"diff\":-100.0,"
                 "\"note\":\"Paid the milkman 100\"}");
    }

    // Covers two ways for a save to fail: a column the table does not have, and a refused write to
    // the outbox after valid values.
    void failedSaveLeavesNoTrace() {
        TestStore store;
        Db& db = *store.db;
        QVERIFY_THROWS_EXCEPTION(DbError, db.saveDayClose({{"closed_at", "x"}, {"bogus", 1}}));
        // The outbox row goes with the close: a refused insert takes neither.
        refuseWrites(db, "BEFORE INSERT ON outbox");
        // Fills in a complete close, so that the trigger on the outbox is the one reason left for
        // the save to fail.
        Row values;
        for (const char* c : {"opening", "cash_sales", "upi_sales", "card_sales", "voided_amount",
                              "expected", "counted", "diff"})
            values.insert(c, 0.0);
        values.insert("closed_at", "2025-06-10T21:41:05.000");
        values.insert("user_name", "-");
        values.insert("voided_count", 0LL);
        values.insert("note", "");
        QVERIFY_THROWS_EXCEPTION(std::exception, db.saveDayClose(values));
        QCOMPARE(db.dayCloses().size(), 0u);
        // The same values go in once the trigger is gone, which shows that the failed attempt left
        // the connection fit for further writes.
        allowWrites(db);
        db.saveDayClose(values);
        QCOMPARE(db.dayCloses().size(), 1u);
    }

    // All 32 closes share one closed_at, so the time cannot decide their order and the latest
    // saved must come first. The user name carries the running number: 32 down to 3 are returned,
    // and the two oldest, 1 and 2, drop out.
    void thirtyMostRecentCloses() {
        TestStore store;
        Db& db = *store.db;
        for (int i = 1; i <= 32; ++i)
            db.saveDayClose({{"closed_at", "2025-06-10T21:41:05.000"},
                             {"user_name", QString::number(i)},
                             {"opening", 0.0},
                             {"cash_sales", 0.0},
                             {"upi_sales", 0.0},
                             {"card_sales", 0.0},
                             {"voided_count", 0LL},
                             {"voided_amount", 0.0},
                             {"expected", 0.0},
                             {"counted", 0.0},
                             {"diff", 0.0},
                             {"note", ""}});
        const std::vector<Row> closes = db.dayCloses();
        QCOMPARE(closes.size(), 30u);
        QCOMPARE(closes.front()["user_name"].toString(), "32");
        QCOMPARE(closes.back()["user_name"].toString(), "3");
    }

    // Each row gives the two typed texts and what should come of them, with cash sales fixed at
    // 5000 by the test. Label and amount are left empty where shown is false, as there is no
    // result to compare them with.
    void drawer_data() {
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("counted");
        QTest::addColumn<double>("expected");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("matches");
        QTest::newRow("matches") << "2000"
                                 << "7000" << 7000.0 << true << "Matches"
                                 << "₹0" << true;
        QTest::newRow("short") << "2000"
                               << "6900" << 7000.0 << true << "Cash short"
                               << "₹100" << false;
        QTest::newRow("extra") << "2000"
                               << "7050" << 7000.0 << true << "Extra cash"
                               << "₹50" << false;
        // Paise such as 0.10 have no exact binary form, so a plain subtraction can leave a tiny
        // remainder. The difference must still come out as a match.
        QTest::newRow("paise") << "2000.10"
                               << "7000.10" << 7000.1 << true << "Matches"
                               << "₹0" << true;
        // A real difference of five paise must survive the rounding: 7000.05 - 7000.10 = -0.05,
        // shown as ₹0.05 short.
        QTest::newRow("paise short") << "2000.10"
                                     << "7000.05" << 7000.1 << true << "Cash short"
                                     << "₹0.05" << false;
        QTest::newRow("trimmed") << " 2000 "
                                 << " 7000\t" << 7000.0 << true << "Matches"
                                 << "₹0" << true;
        QTest::newRow("nothing counted") << "2000"
                                         << "  " << 7000.0 << false << ""
                                         << "" << false;
        // A count with a thousands comma is refused as a whole, not read as 7.
        QTest::newRow("count not a number") << "2000"
                                            << "7,000" << 7000.0 << false << ""
                                            << "" << false;
        // Qt's number parsing accepts "inf", so a successful conversion alone does not make a
        // usable count.
        QTest::newRow("count not finite") << "2000"
                                          << "inf" << 7000.0 << false << ""
                                          << "" << false;
        // This one is finite and parses well, so it takes a limit on size to refuse it.
        QTest::newRow("count beyond any drawer") << "2000"
                                                 << "1e307" << 7000.0 << false << ""
                                                 << "" << false;
        // A very large count within the limit still works: 90000000000000 - 5000 = 89999999995000,
        // grouped in the Indian way with three digits last and pairs before them.
        QTest::newRow("large count") << "0"
                                     << "90000000000000" << 5000.0 << true << "Extra cash"
                                     << "₹8,99,99,99,99,95,000" << false;
        // An opening that is too large, unreadable or empty counts as 0 instead of blocking the
        // result, so here 0 + 5000 is expected. Only an unusable count takes the result away.
        QTest::newRow("opening beyond any drawer") << "1e307"
                                                   << "5000" << 5000.0 << true << "Matches"
                                                   << "₹0" << true;
        QTest::newRow("opening not a number") << "two thousand"
                                              << "5000" << 5000.0 << true << "Matches"
                                              << "₹0" << true;
        QTest::newRow("opening empty") << ""
                                       << "4000" << 5000.0 << true << "Cash short"
                                       << "₹1,000" << false;
    }
    // Runs the row through drawerFigures and, if there is a difference, on through drawerResult.
    // For "short", 2000 + 5000 gives 7000 expected, and 6900 - 7000 = -100 becomes "Cash short"
    // with ₹100, the sign being carried by the label.
    void drawer() {
        QFETCH(QString, opening);
        QFETCH(QString, counted);
        QFETCH(double, expected);
        QFETCH(bool, shown);
        QFETCH(QString, label);
        QFETCH(QString, amount);
        QFETCH(bool, matches);
        const DrawerFigures f = drawerFigures(opening, counted, 5000);
        QCOMPARE(f.expected, expected);
        QCOMPARE(f.diff.has_value(), shown);
        // The difference is empty when the count is unusable, so it may be dereferenced only in
        // this branch.
        if (shown) {
            const DrawerResult r = drawerResult(*f.diff);
            QCOMPARE(r.label, label);
            QCOMPARE(r.amount, amount);
            QCOMPARE(r.matches, matches);
            QCOMPARE(*f.diff == 0, matches); // exactly 0 when it matches
        }
    }

    // Both takings have the same cash, and the second adds 2450 in UPI, card and online money. The
    // expected drawer stays at 2000 + 5000 = 7000 in both cases.
    void onlyCashIsInTheDrawer() {
        const Takings a = takings(5000, 0, 0, 0);
        const Takings b = takings(5000, 1200, 800, 450);
        // dayCloseRow returns either a row or a message. Asking for the row throws if it was
        // refused, so a refusal cannot pass unnoticed here.
        auto expected = [](const Takings& t) {
            return std::get<Row>(dayCloseRow({"2000", "7000", ""}, t, {}, "-", TimePoint()))
                .value("expected");
        };
        QCOMPARE(expected(a), QVariant(7000.0));
        QCOMPARE(expected(b), QVariant(7000.0));
    }

    void refusedWithoutACount_data() {
        QTest::addColumn<QString>("counted");
        QTest::newRow("empty") << "";
        QTest::newRow("blank") << "   ";
        QTest::newRow("text") << "seven";
        QTest::newRow("nan") << "nan";
        QTest::newRow("1e307") << "1e307";
        QTest::newRow("-1e307") << "-1e307";
        // The drawer test accepts 90000000000000, so the limit lies above that and no higher than
        // this value.
        QTest::newRow("more than a paisa can be kept for") << "1e14";
    }
    // The opening is valid in each case, which leaves the count as the cause of the refusal. The
    // variant then holds the message for the user instead of a row.
    void refusedWithoutACount() {
        QFETCH(QString, counted);
        const auto row = dayCloseRow({"2000", counted, ""}, takings(5000), {}, "-", TimePoint());
        QVERIFY(std::holds_alternative<QString>(row));
        QCOMPARE(std::get<QString>(row), "Enter the cash you counted in the drawer");
    }

    // The screen refuses such a count too: nothing is stored, and no infinity ever is.
    void hugeCountIsNeverSaved() {
        Shop shop;
        DayCloseController c(*shop.state);
        c.setOpeningText("1e307");
        QCOMPARE(c.expectedText(), "₹5,000"); // counts as 0, as any unreadable opening
        c.setCountedText("1e307");
        // Without a usable count there is no result to show, and save must refuse by itself rather
        // than rely on the screen having hidden the result.
        QVERIFY(!c.hasResult());
        QVERIFY(!c.save());
        QCOMPARE(c.error(), "Enter the cash you counted in the drawer");
        QCOMPARE(shop.store.db->dayCloses().size(), 0u);
        QCOMPARE(auditCount(*shop.store.db, "Day closed"), 0);
    }

    // After midnight the state can still hold yesterday's takings (payments and voids refresh
    // them); the screen reads the day's sales and voids from the store, together.
    void figuresAfterMidnightAreTodays() {
        Shop shop; // the state was loaded at 21:41 on 10 June
        Db& db = *shop.store.db;
        // Only the clock moves on; the state is not loaded again, so it still holds the figures of
        // 10 June.
        shop.store.clock.set(localTime(2025, 6, 11, 0, 30));
        pay(db, 400, "Cash");
        pay(db, 150, "UPI");
        db.voidBill(idOf(db, pay(db, 90, "Card")), "Wrong table", "Asha");

        DayCloseController c(*shop.state);
        // 400 + 150 = 550 from two bills. The voided card bill of 90 is in neither figure, and the
        // 5000 of the day before is gone.
        QCOMPARE(c.salesText(), "₹550");
        QCOMPARE(c.cashText(), "₹400");
        QCOMPARE(c.upiText(), "₹150");
        QCOMPARE(c.cardText(), "₹0");
        QVERIFY(!c.hasOnline());
        QCOMPARE(c.billsText(), "2");
        QCOMPARE(c.voidedText(), "1 · ₹90");
        QCOMPARE(c.expectedText(), "₹400");

        // A payment while the screen is open shows once the state notifies.
        pay(db, 200, "Cash");
        // The payment went straight to the database, so the state has to be made to notify by
        // hand. The controller then reads the store again and the cash becomes 400 + 200 = 600.
        emit shop.state->changed();
        QCOMPARE(c.cashText(), "₹600");
        QCOMPARE(c.billsText(), "3");

        c.setOpeningText("1000");
        c.setCountedText("1600");
        QCOMPARE(c.resultLabel(), "Matches");
        QVERIFY(c.save());
        // The saved row must hold the same figures the screen showed: 1000 + 600 = 1600 expected,
        // and no difference.
        const Row saved = db.dayCloses().front();
        QCOMPARE(saved["cash_sales"].toDouble(), 600.0);
        QCOMPARE(saved["upi_sales"].toDouble(), 150.0);
        QCOMPARE(saved["card_sales"].toDouble(), 0.0);
        QCOMPARE(saved["voided_count"].toLongLong(), 1);
        QCOMPARE(saved["voided_amount"].toDouble(), 90.0);
        QCOMPARE(saved["expected"].toDouble(), 1600.0);
        QCOMPARE(saved["diff"].toDouble(), 0.0);
    }

    // A store that fails while the screen opens, reloads or follows the state shows its message
    // on the error line; the program goes on and nothing is saved from figures it could not read.
    void storeFailuresShowOnTheScreen_data() {
        // Damage is the SQL that breaks the store, and message is the part of SQLite's error text
        // that must reach the screen. The two rows break the two things the screen reads: earlier
        // closes and the day's bills.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        QTest::newRow("closes unreadable") << "DROP TABLE day_close"
                                           << "no such table: day_close";
        QTest::newRow("bills unreadable") << "ALTER TABLE bills RENAME TO bills_gone"
                                          << "no such table: bills";
    }
    void storeFailuresShowOnTheScreen() {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        Shop shop;
        // The damage is done after the state has loaded, so the controller is the first to run
        // into it.
        shop.store.db->connection().exec(damage.toStdString());

        DayCloseController c(*shop.state); // opening the screen
        QVERIFY2(c.error().contains(message), qPrintable(c.error()));
        c.reload();
        QVERIFY2(c.error().contains(message), qPrintable(c.error()));
        // The controller reacts inside this call, so it has to turn the failure into an error text
        // itself instead of throwing through the signal.
        emit shop.state->changed();
        QVERIFY2(c.error().contains(message), qPrintable(c.error()));

        QSignalSpy messages(&c, &DayCloseController::message);
        // A valid count, so that the refusal can only come from the store. What was typed must
        // still be there afterwards.
        c.setCountedText("5000");
        QVERIFY(!c.save());
        QVERIFY2(c.error().contains(message), qPrintable(c.error()));
        QCOMPARE(messages.size(), 0);
        QCOMPARE(c.countedText(), "5000");
        QCOMPARE(auditCount(*shop.store.db, "Day closed"), 0);
    }

    // Uses an unreadable opening and a padded note to show both being tidied in the finished row:
    // 0 + 7000 is expected, and 6900 - 7000 = -100.
    void rowAndTexts() {
        const auto row =
            dayCloseRow({"abc", "6900", "  short by a note  "}, takings(7000, 1200, 800, 450),
                        {2, 650}, "Meena", localTime(2025, 6, 10, 21, 41, 5));
        const Row close = std::get<Row>(row);
        QCOMPARE(close["closed_at"].toString(), "2025-06-10T21:41:05.000");
        QCOMPARE(close["user_name"].toString(), "Meena");
        QCOMPARE(close["opening"].toDouble(), 0.0); // unreadable opening counts as 0
        QCOMPARE(close["cash_sales"].toDouble(), 7000.0);
        QCOMPARE(close["upi_sales"].toDouble(), 1200.0);
        QCOMPARE(close["card_sales"].toDouble(), 800.0);
        QCOMPARE(close["voided_count"].toLongLong(), 2);
        QCOMPARE(close["voided_amount"].toDouble(), 650.0);
        QCOMPARE(close["expected"].toDouble(), 7000.0);
        QCOMPARE(close["counted"].toDouble(), 6900.0);
        QCOMPARE(close["diff"].toDouble(), -100.0);
        QCOMPARE(close["note"].toString(), "short by a note");
        // The audit text writes Rs, two decimals and a signed difference, while the summary below
        // uses ₹, drops zero paise and says "short" in place of the minus sign.
        QCOMPARE(dayClosedDetail(close),
                 "Expected Rs 7000.00, counted Rs 6900.00, difference Rs -100.00");
        QCOMPARE(closeSummary(close), "Expected ₹7,000 · Counted ₹6,900 · short ₹100");
        // The stored 21:41:05 is shown on a twelve-hour clock without its seconds.
        QCOMPARE(closedAtText(close), "10 Jun 2025, 09:41 PM");
    }

    // The sign of the difference picks the wording: zero is "matched", above zero "extra", below
    // zero "short" with the amount shown as positive. Paise appear with two digits when there are
    // any, so 50.5 becomes ₹50.50.
    void closeSummaries_data() {
        QTest::addColumn<double>("counted");
        QTest::addColumn<double>("diff");
        QTest::addColumn<QString>("summary");
        QTest::newRow("matched") << 7000.0 << 0.0 << "Expected ₹7,000 · Counted ₹7,000 · matched";
        QTest::newRow("extra") << 7050.5 << 50.5
                               << "Expected ₹7,000 · Counted ₹7,050.50 · extra ₹50.50";
        QTest::newRow("short") << 6900.0 << -100.0
                               << "Expected ₹7,000 · Counted ₹6,900 · short ₹100";
    }
    // The row holds just these three columns, so the summary must not need others.
    void closeSummaries() {
        QFETCH(double, counted);
        QFETCH(double, diff);
        QFETCH(QString, summary);
        QCOMPARE(closeSummary({{"expected", 7000.0}, {"counted", counted}, {"diff", diff}}),
                 summary);
    }

    // Sales are 5000 + 1200 + 800 + 450 = 7450 from five bills. The online 450 counts as sales but
    // is left out of the expected cash.
    void screenFigures() {
        Shop shop;
        DayCloseController c(*shop.state);
        QCOMPARE(c.salesText(), "₹7,450");
        QCOMPARE(c.cashText(), "₹5,000");
        QCOMPARE(c.upiText(), "₹1,200");
        QCOMPARE(c.cardText(), "₹800");
        QVERIFY(c.hasOnline());
        QCOMPARE(c.onlineText(), "₹450"); // to receive from Swiggy / Zomato, not in the drawer
        QCOMPARE(c.billsText(), "5");
        QCOMPARE(c.voidedText(), "1 · ₹300");
        QCOMPARE(c.openingText(), "0");
        QCOMPARE(c.expectedText(), "₹5,000");
        QVERIFY(!c.hasResult());

        // Counting starts here: one signal for the opening and one for each of the three counts
        // make 4, and the state's own signal later makes 5.
        QSignalSpy changed(&c, &DayCloseController::changed);
        c.setOpeningText("2000");
        QCOMPARE(changed.size(), 1);
        QCOMPARE(c.expectedText(), "₹7,000");
        c.setCountedText("7000");
        QVERIFY(c.hasResult());
        QCOMPARE(c.resultLabel(), "Matches");
        QCOMPARE(c.resultAmount(), "₹0");
        QVERIFY(c.resultMatches());
        c.setCountedText("6900");
        QCOMPARE(c.resultLabel(), "Cash short");
        QCOMPARE(c.resultAmount(), "₹100");
        QVERIFY(!c.resultMatches());
        c.setCountedText("7050");
        QCOMPARE(c.resultLabel(), "Extra cash");
        QCOMPARE(c.resultAmount(), "₹50");
        QCOMPARE(changed.size(), 4);

        // The figures follow the application state.
        emit shop.state->changed();
        QCOMPARE(changed.size(), 5);
    }

    // Saves twice at the same clock time, to check what a save clears, what it keeps, and that a
    // second close on one day is added beside the first instead of replacing it.
    void savingACloseTwice() {
        Shop shop;
        DayCloseController c(*shop.state);
        QSignalSpy messages(&c, &DayCloseController::message);
        c.setOpeningText("2000");
        c.setCountedText("6900");
        c.setNoteText("  Gave change to Swiggy rider ");
        QVERIFY(c.save());
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0][0].toString(), "Day close saved");
        // The count and note belong to one close and are cleared. The second save below relies on
        // the opening still being 2000.
        QCOMPARE(c.countedText(), "");
        QCOMPARE(c.noteText(), "");
        QCOMPARE(c.openingText(), "2000"); // the float stays
        QCOMPARE(c.error(), "");

        const Row saved = shop.store.db->dayCloses().front();
        QCOMPARE(saved["user_name"].toString(), "Meena");
        QCOMPARE(saved["cash_sales"].toDouble(), 5000.0);
        QCOMPARE(saved["upi_sales"].toDouble(), 1200.0);
        QCOMPARE(saved["card_sales"].toDouble(), 800.0);
        QCOMPARE(saved["voided_count"].toLongLong(), 1);
        QCOMPARE(saved["voided_amount"].toDouble(), 300.0);
        QCOMPARE(saved["diff"].toDouble(), -100.0);
        QCOMPARE(saved["note"].toString(), "Gave change to Swiggy rider");
        const Row audit = shop.store.db->auditLogs().front();
        QCOMPARE(audit["action"].toString(), "Day closed");
        QCOMPARE(audit["user_name"].toString(), "Meena");
        QCOMPARE(audit["detail"].toString(),
                 "Expected Rs 7000.00, counted Rs 6900.00, difference Rs -100.00");

        // 2000 + 5000 = 7000 is expected again, so this close matches where the first was 100
        // short.
        c.setCountedText("7000");
        QVERIFY(c.save());
        QCOMPARE(shop.store.db->dayCloses().size(), 2u);
        // The list already includes the close just saved, newest first, with its texts ready for
        // display.
        const QVariantList closes = c.previousCloses();
        QCOMPARE(closes.size(), 2);
        const QVariantMap newest = closes[0].toMap();
        QCOMPARE(newest["closedAt"].toString(), "10 Jun 2025, 09:41 PM");
        QCOMPARE(newest["user"].toString(), "Meena");
        QCOMPARE(newest["summary"].toString(), "Expected ₹7,000 · Counted ₹7,000 · matched");
        // An empty note gives an empty text, without the "Note: " that goes before a real one.
        QCOMPARE(newest["noteText"].toString(), "");
        QCOMPARE(closes[1].toMap()["summary"].toString(),
                 "Expected ₹7,000 · Counted ₹6,900 · short ₹100");
        QCOMPARE(closes[1].toMap()["noteText"].toString(), "Note: Gave change to Swiggy rider");
        QCOMPARE(auditCount(*shop.store.db, "Day closed"), 2);
    }

    // A refused save must cost the user nothing: the note stays, no success message is sent, and
    // neither a close nor an audit entry is written.
    void refusalKeepsTheFields() {
        Shop shop;
        DayCloseController c(*shop.state);
        QSignalSpy messages(&c, &DayCloseController::message);
        c.setNoteText("note");
        c.setCountedText("  ");
        QVERIFY(!c.save());
        QCOMPARE(c.error(), "Enter the cash you counted in the drawer");
        QCOMPARE(c.noteText(), "note");
        QCOMPARE(messages.size(), 0);
        QCOMPARE(shop.store.db->dayCloses().size(), 0u);
        QCOMPARE(auditCount(*shop.store.db, "Day closed"), 0);

        c.setCountedText("5000");
        QVERIFY(c.save());
        QCOMPARE(c.error(), ""); // cleared by the save
    }

    // Here the input is valid and the insert itself fails. The store's message goes to the error
    // line, and the count and note stay so that the user can try again.
    void storeFailureShowsNoSuccess() {
        Shop shop;
        DayCloseController c(*shop.state);
        QSignalSpy messages(&c, &DayCloseController::message);
        // Set after the controller is built, so opening the screen works and the save is the first
        // thing to fail.
        refuseWrites(*shop.store.db, "BEFORE INSERT ON day_close");
        c.setCountedText("5000");
        c.setNoteText("late");
        QVERIFY(!c.save());
        QVERIFY2(c.error().contains("disk is full"), qPrintable(c.error()));
        QCOMPARE(c.countedText(), "5000");
        QCOMPARE(c.noteText(), "late");
        QCOMPARE(messages.size(), 0);
        QCOMPARE(auditCount(*shop.store.db, "Day closed"), 0);
    }

    // Closing works without a signed-in user, and "-" is stored as the name. A false result from
    // saveDayClose means that it was saved, so the stored row is read next.
    void nobodySignedIn() {
        Shop shop;
        shop.state->logout();
        QVERIFY(!saveDayClose(*shop.state, {"0", "5000", ""}, {}));
        QCOMPARE(shop.store.db->dayCloses().front()["user_name"].toString(), "-");
    }
};

// Runs without a graphical application, as the controller is tested without any window.
QTEST_GUILESS_MAIN(TestDayClose)
#include "tst_dayclose.moc"

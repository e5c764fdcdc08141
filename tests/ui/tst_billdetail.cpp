/*
 * Checks the bill detail controller against a real store: what it shows of a stored bill,
 * reprinting over a socket, voiding with an approver's PIN, and the messages for a locked or
 * damaged database file. Most tests build a Counter, which pays one bill through the state and
 * points the controller at it, then compare the controller's answers with the stored row, the
 * audit log and the day's total. A test that writes SQL straight into the bills table calls
 * notifyListeners() before it reads the controller. The damaged page test needs many bills and a
 * reopened file, so it builds its own store and state.
 */
#include "models/billnumber.h"
#include "printing/nospooler.h"
#include "printing/slips.h"
#include "reports/billfixture.h"
#include "support/testcounter.h"
#include "support/testprinter.h"
#include "support/teststore.h"
#include "ui/common/billdetailcontroller.h"
#include "ui/common/format.h"
#include "ui/people/customerdetailcontroller.h"

#include <QtTest>
#include <SQLiteCpp/Database.h>

namespace {
// A counter with a paid bill of two lines, a discount and the service charge, a manager who may
// approve voids, and printers reached over real sockets.
struct Counter : TestCounter {
    // The clock is fixed because the tests compare the bill's date and time as text, and the
    // number carries the year 25-26. Staff are added before the first login, which finds them by
    // PIN.
    Counter() : TestCounter(localTime(2025, 6, 10, 19, 45)) {
        state->addStaff("Anil", Role::Admin, "1111");
        state->addStaff("Priya", Role::Manager, "2222");
        state->addStaff("Ravi", Role::Cashier, "3333");
        state->addStaff("Suresh", Role::Waiter, "4444");
        state->login("3333");
        state->setServiceCharge(true);
        const MenuItem& first = state->menu().at(0);
        const MenuItem& second = state->menu().at(1);
        // Two of one item and one of another: the bill gets two lines, and one of them shows
        // whether the amount is price times quantity.
        state->change(4, first.id * 1000, 2);
        state->change(4, second.id * 1000, 1);
        state->login("2222"); // a manager gives the discount
        state->setDiscount(4, Discount{false, 10});
        state->login("3333");
        // The record pay() returns is kept, so tests can compare what was charged with what the
        // controller reads back.
        paid = state->pay(4, "UPI");
        // Only one bill has been paid, so the first row is that bill.
        id = store.db->rows("SELECT id FROM bills")[0]["id"].toLongLong();
        detail.setState(state.get());
        detail.setPrinting(&printing);
        detail.setBillId(id);
    }
    // Without this call no printer is set up, which the "none" case of reprintRefused relies on.
    void billPrinterAt(quint16 port) {
        state->setSetting("bill_host", "127.0.0.1");
        state->setSetting("bill_port", QString::number(port));
    }
    // Reads the row from the database and not through the controller, so a test can tell what is
    // stored from what is shown. The bill must exist, as the first row is taken unchecked.
    Row row() { return store.db->rows("SELECT * FROM bills WHERE id = ?", {id})[0]; }
    QStringList audit(const QString& action) {
        QStringList details;
        for (const Row& r : store.db->auditLogs())
            if (r.value("action") == action)
                details << r.value("detail").toString();
        return details;
    }
    // The spy is attached before reprint() because a refusal can be sent during the call itself.
    // If no message comes within 10 seconds a placeholder text is returned, so the caller's
    // comparison fails with something readable.
    QString reprinted() {
        QSignalSpy said(&detail, &BillDetailController::message);
        detail.reprint();
        // A known answer (no printer set up) comes at once, a printer's when it answers.
        if (!QTest::qWaitFor([&] { return !said.isEmpty(); }, 10'000))
            return "<no message>";
        return said.first().first().toString();
    }

    // Declared before printing, which is built from it: members are initialised in the order they
    // are declared.
    Printers printers{std::make_shared<NoSpooler>(), systemBluetooth(),
                      std::chrono::milliseconds(3000)};
    Printing printing{*state, printers};
    // Holds a pointer to printing, so it is declared after it and destroyed first.
    BillDetailController detail;
    BillRecord paid;
    qint64 id = 0;
};

// Turns each map into "left = right", so that one comparison covers the texts, their number and
// their order. A missing key gives an empty side and not an error.
QStringList texts(const QVariantList& rows, const char* left, const char* right) {
    QStringList out;
    for (const QVariant& r : rows)
        out << r.toMap().value(left).toString() + " = " + r.toMap().value(right).toString();
    return out;
}
} // namespace

class TestBillDetail : public QObject {
    Q_OBJECT

private slots:
    // The expected texts are worked out from the record pay() returned, so the test does not
    // depend on the menu's prices being written here.
    void showsTheStoredBill() {
        Counter c;
        QVERIFY(c.detail.found());
        QCOMPARE(c.detail.number(), "INV/25-26/0001");
        QCOMPARE(c.detail.line(), "10 Jun 2025, 07:45 PM · UPI");
        QVERIFY(!c.detail.voided());
        QCOMPARE(c.detail.voidTitle(), "Void INV/25-26/0001?");
        QStringList lines;
        for (const BillLine& l : c.paid.lines)
            lines << QStringLiteral("%1 x%2 = %3")
                         .arg(l.name)
                         .arg(l.qty)
                         .arg(QString::number(l.price * static_cast<double>(l.qty), 'f', 2));
        QCOMPARE(texts(c.detail.lines(), "left", "right"), lines);
        const Totals& t = c.paid.totals;
        // Rows with a zero amount for discount or service are left out, so both must be above zero
        // for the list below to hold.
        QVERIFY(t.discount > 0 && t.service > 0);
        // Writes no grouping commas, so the expected texts match only while the amounts stay below
        // 1,000.
        auto two = [](double v) { return QString::number(v, 'f', 2); };
        QCOMPARE(
            texts(c.detail.amounts(), "label", "value"),
            (QStringList{"Subtotal = " + two(t.sub), "Discount = -" + two(t.discount),
                         "GST = " + two(t.tax), "Service charge = " + two(t.service),
                         "Round off = " + two(t.round), "Total = ₹" + QString::number(t.total)}));
    }

    // Amounts of lakhs are grouped the Indian way, as on every screen.
    void largeAmountsAreGrouped() {
        // The figures agree with each other: 10 x 14158.75 is 141587.50, less 1000 is 140587.50, 5
        // percent of that is 7029.38, and with 0.12 of rounding the total is 147617.
        Counter c;
        c.store.db->exec("UPDATE bills SET lines = ?, sub = 141587.5, discount = 1000, "
                         "tax = 7029.38, service = 0, round = 0.12, total = 147617 WHERE id = ?",
                         {R"([{"n":"Banquet","q":10,"p":14158.75,"g":5}])", c.id});
        // SQL written straight to the store tells nobody, so the listeners are told by hand that
        // the bill changed.
        c.state->notifyListeners();
        QCOMPARE(texts(c.detail.lines(), "left", "right"),
                 QStringList{"Banquet x10 = 1,41,587.50"});
        QCOMPARE(texts(c.detail.amounts(), "label", "value"),
                 (QStringList{"Subtotal = 1,41,587.50", "Discount = -1,000.00", "GST = 7,029.38",
                              "Round off = 0.12", "Total = ₹1,47,617"}));
        // QML gets the same texts from the Format singleton.
        QCOMPARE(Format().money(141587.5), "1,41,587.50");
        QCOMPARE(Format().inr(147617), "₹1,47,617");
    }

    void aBillWithoutDiscountOrServiceLeavesThemOut() {
        Counter c;
        c.store.db->exec("UPDATE bills SET discount = 0, service = 0 WHERE id = ?", {c.id});
        c.state->notifyListeners();
        QStringList labels;
        for (const QVariant& a : c.detail.amounts())
            labels << a.toMap().value("label").toString();
        QCOMPARE(labels, (QStringList{"Subtotal", "GST", "Round off", "Total"}));
    }

    // The controller already shows a bill, so this also checks that the earlier bill's lines do
    // not stay behind.
    void unknownBillIsNotFound() {
        Counter c;
        c.detail.setBillId(c.id + 100);
        QVERIFY(!c.detail.found());
        QVERIFY(c.detail.lines().isEmpty());
    }

    void reprintOnANetworkPrinter() {
        Counter c;
        TestPrinter printer;
        c.billPrinterAt(printer.port());
        QCOMPARE(c.reprinted(), "Bill sent to printer");
        // The message and the listener's record of the job need not come in the same moment, so
        // the count is waited for.
        QTRY_COMPARE(printer.jobs.size(), 1);
        // The expected bytes are built from the stored row and the current settings, so the
        // reprint must match the bill as it was saved.
        QCOMPARE(printer.jobs[0],
                 buildBill(billFromRow(c.row()), Business::fromSettings(c.state->settings()), 48));
        QCOMPARE(c.audit("Bill reprinted"), QStringList{"INV/25-26/0001"});
    }

    void reprintRefused_data() {
        QTest::addColumn<QString>("setup"); // "none", "closed"
        QTest::addColumn<QString>("message");
        QTest::newRow("no printer set up") << "none"
                                           << "No printer set up (More > Printers)";
        QTest::newRow("printer not reachable") << "closed"
                                               << "Printer error: Could not reach printer";
    }
    // Only the start of the message is compared, so more detail may follow it. A reprint that did
    // not reach a printer must leave no audit entry.
    void reprintRefused() {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        Counter c;
        if (setup == "closed")
            c.billPrinterAt(closedPort());
        const QString said = c.reprinted();
        QVERIFY2(said.startsWith(message), qPrintable(said));
        QVERIFY(c.audit("Bill reprinted").isEmpty());
    }

    // Each row has one thing wrong. The cashier's and the waiter's PINs are real but of the wrong
    // role, and get the same answer as an unknown one. The blank reason comes with the manager's
    // PIN, so only the reason can be refused, and spaces do not count as one.
    void voidRefusals_data() {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QString>("message");
        QTest::newRow("no pin") << "Wrong table"
                                << ""
                                << "Manager or Admin PIN required";
        QTest::newRow("wrong pin") << "Wrong table"
                                   << "9999"
                                   << "Manager or Admin PIN required";
        QTest::newRow("cashier's pin") << "Wrong table"
                                       << "3333"
                                       << "Manager or Admin PIN required";
        QTest::newRow("waiter's pin") << "Wrong table"
                                      << "4444"
                                      << "Manager or Admin PIN required";
        QTest::newRow("no reason") << "   "
                                   << "2222"
                                   << "Reason is required";
    }
    void voidRefusals() {
        QFETCH(QString, reason);
        QFETCH(QString, pin);
        QFETCH(QString, message);
        Counter c;
        // Taken before the attempt, so that a refusal can be shown to leave the day's total as it
        // was.
        const double before = c.state->today().value("total");
        QCOMPARE(c.detail.voidBill(reason, pin), message);
        QVERIFY(!c.detail.voided());
        QCOMPARE(c.row().value("voided").toLongLong(), 0);
        QCOMPARE(c.state->today().value("total"), before);
        QVERIFY(c.audit("Bill voided").isEmpty());
    }

    // The cashier is still signed in: the approver recorded is the owner of the PIN, not the
    // current user. An empty answer means success, and the day's total falls to zero because this
    // was its only bill.
    void voidWithAManagersPin() {
        Counter c;
        QCOMPARE(c.detail.voidBill("Guest left", "2222"), "");
        QVERIFY(c.detail.voided());
        QCOMPARE(c.detail.voidText(), "VOID · Guest left · approved by Priya");
        QCOMPARE(c.state->today().value("total"), 0.0);
        // A bill already void keeps its first reason and approver.
        QCOMPARE(c.detail.voidBill("Again", "1111"), "This bill is already void");
        QCOMPARE(c.row().value("void_by").toString(), "Priya");
        QCOMPARE(c.audit("Bill voided").size(), 1);
    }

    // Another program holding the file's write lock past the store's wait: the dialog shows
    // the store's message, nothing is voided, and a later try goes through.
    void voidWhileTheStoreIsLocked() {
        Counter c;
        const double before = c.state->today().value("total");
        {
            // A second connection in its own scope, so that it is rolled back and closed before
            // the later try.
            SQLite::Database other(c.store.filePath().toStdString(), SQLite::OPEN_READWRITE);
            // IMMEDIATE takes the write lock at once, without having to change a row.
            other.exec("BEGIN IMMEDIATE");
            // Has to come before the call that logs the warning; the test also fails if the
            // warning never appears.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Could not void the bill : "));
            QCOMPARE(c.detail.voidBill("Guest left", "2222"),
                     "Could not void the bill: database is locked");
            other.exec("ROLLBACK");
        }
        QVERIFY(!c.detail.voided());
        QCOMPARE(c.row().value("voided").toLongLong(), 0);
        QCOMPARE(c.state->today().value("total"), before);
        QVERIFY(c.audit("Bill voided").isEmpty());
        QCOMPARE(c.detail.voidBill("Guest left", "2222"), "");
        QVERIFY(c.detail.voided());
    }
    // A bill of last month on a page the disk damaged, opened from its customer's screen: the
    // customer's screen and the bill's sheet show the store's message, and today's bill of the
    // same customer still opens.
    void aBillOnADamagedPageShowsTheStoresMessage() {
        TestStore store{localTime(2025, 6, 10, 19, 45)};
        const QString padding(120, 'x'); // a few rows a page, so a page holds May's bills only
        qint64 damaged = 0;
        // The day runs from 1 to 28 and the minute from 0 to 59, so every date is valid: bill 100
        // falls on 17 May at 10:40. The number in the name is padded to four digits, so
        // "Guest-0100-" is found in one bill only.
        for (int i = 0; i < 200; ++i) {
            const QString at = QDateTime(QDate(2025, 5, 1 + i % 28), QTime(10, i % 60))
                                   .toString("yyyy-MM-ddTHH:mm:ss.zzz");
            const qint64 id = insertBill(
                *store.db,
                billRow({{"created_at", at},
                         {"cust_name",
                          QStringLiteral("Guest-%1-").arg(i, 4, 10, QChar('0')) + padding}}));
            if (i == 100)
                damaged = id;
        }
        // Inserted after the remaining 99 May bills, which keeps it off the page that is going to
        // be damaged.
        const qint64 today =
            insertBill(*store.db, billRow({{"created_at", "2025-06-10T19:00:00.000"}}));
        // The shared phone number puts the damaged bill and the good one in the same customer's
        // list.
        store.db->exec("UPDATE bills SET cust_phone = '9000000001' WHERE id IN (?, ?)",
                       {damaged, today});
        store.db.reset(); // closed: the write-ahead log is folded into the file
        QVERIFY(damagePageHolding(store.filePath(), "Guest-0100-"));
        // The file is opened again only after the damage, so the pages are read from the disk as
        // they now are.
        store.db = Db::open(store.folder(), store.clock);
        AppState state(*store.db, store.clock);
        state.load();

        CustomerDetailController customer;
        customer.setState(&state);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^Could not read the customer's bills : "));
        customer.setPhone("9000000001");
        QVERIFY2(customer.property("problem").toString().startsWith(
                     "Could not read the customer's bills: database disk image is malformed"),
                 qPrintable(customer.property("problem").toString()));
        // One unreadable bill empties the whole list, today's good bill included; the message
        // stands in its place.
        QVERIFY(customer.bills().isEmpty());

        BillDetailController detail;
        detail.setState(&state);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Could not read the bill : "));
        detail.setBillId(damaged);
        QVERIFY2(detail.problem().startsWith(
                     "Could not read the bill: database disk image is malformed"),
                 qPrintable(detail.problem()));
        QVERIFY(!detail.found());
        QVERIFY(detail.lines().isEmpty());
        QVERIFY(detail.amounts().isEmpty());

        // The same controller goes on to a readable bill, and the earlier problem text has to be
        // cleared.
        detail.setBillId(today);
        QVERIFY(detail.found());
        QCOMPARE(detail.problem(), "");
        QCOMPARE(detail.amounts().size(), 4);
    }
};

// The controllers are tested without a window, so no GUI application is needed, only an event loop
// for the sockets and waits.
QTEST_GUILESS_MAIN(TestBillDetail)
#include "tst_billdetail.moc"

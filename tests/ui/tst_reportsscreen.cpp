/*
 * Drives the reports controller without a window and checks the texts, tables and files it hands
 * to the screen. Bills go straight into a temporary store, the state's listeners are notified, and
 * the controller reads the bills of the chosen period again. From that one read come the summary
 * figures, the table of the chosen kind and the bill list. The clock is set by the test, so
 * "today", the range limits and the proposed file names are fixed values. An export takes two
 * calls in order: prepareExport, then saveExport or cancelExport.
 */
#include "reports/billfixture.h"
#include "state/appstate.h"
#include "support/testcounter.h"
#include "ui/reports/reportscontroller.h"

#include <QAbstractItemModelTester>
#include <QtTest>

namespace {
// Noon on 5 March 2025, a signed-in owner, and the reports screen's view.
struct Office : TestCounter {
    // The owner is signed in before the controller gets the state, so its first read already
    // happens as that user. The controller is a member here and the state belongs to the base, so
    // on destruction the controller goes first and never outlives the state it points to.
    Office() : TestCounter(localTime(2025, 3, 5, 12, 0)) {
        state->addStaff("Anil", Role::Admin, "1111");
        state->login("1111");
        reports.setState(state.get());
    }
    // Writes the row behind the state's back, so without the notification the controller would go
    // on showing its earlier read. Only the time, total and void flag are set; the rest, tax
    // included, comes from the fixture and does not follow the total.
    qint64 bill(const char* at, qint64 total = 105, bool voided = false) {
        const qint64 id = insertBill(
            *store.db,
            billRow({{"created_at", at}, {"total", total}, {"voided", voided ? 1LL : 0LL}}));
        state->notifyListeners(); // as a payment or a pulled bill does
        return id;
    }
    // Gives one "action: detail" line per log entry in the order the store returns them. Tests
    // that look for the latest export take first(), so they rely on the newest entry leading.
    QStringList auditActions() const {
        QStringList out;
        for (const Row& r : store.db->auditLogs())
            out << r.value("action").toString() + ": " + r.value("detail").toString();
        return out;
    }

    ReportsController reports;
};

// Joins the cells of each row with a bar, so a whole table is compared at once and a failure
// prints readable rows, such as "2025-03-05|1|105.00".
QStringList rowTexts(const QVariantList& rows) {
    QStringList out;
    for (const QVariant& r : rows)
        out << r.toStringList().join('|');
    return out;
}
} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Every test builds its own store and controller, so none depends on what
// another left behind.
class TestReportsScreen : public QObject {
    Q_OBJECT

private slots:
    void opensOnTodayAndDailySales() {
        Office o;
        QCOMPARE(o.reports.periodChips(),
                 (QStringList{"Today", "Yesterday", "Last 7 days", "This month", "Last month",
                              "Custom range"}));
        QCOMPARE(o.reports.selectedChip(), 0);
        QCOMPARE(o.reports.kindIndex(), 0);
        QCOMPARE(o.reports.kindChips().first(), "Daily sales");
        // Kinds are addressed by position: 0 to 6 are tables and 7 is the bill list. A kind added
        // or moved shifts the numbers used in the tests below.
        QCOMPARE(o.reports.kindChips().size(), 8);
        QCOMPARE(o.reports.periodText(), "Today (05 Mar 2025)");
        QVERIFY(!o.reports.hasBills());
        QCOMPARE(o.reports.salesText(), "₹0");
        QCOMPARE(o.reports.voidedText(), "0 · ₹0");
    }

    void periodTexts_data() {
        QTest::addColumn<int>("chip");
        QTest::addColumn<QString>("text");
        QTest::newRow("today") << 0 << "Today (05 Mar 2025)";
        QTest::newRow("yesterday") << 1 << "Yesterday (04 Mar 2025)";
        // Seven days counting today: six days back from 5 March, across a February of 28 days, is
        // 27 February.
        QTest::newRow("last 7 days") << 2 << "Last 7 days (27 Feb 2025 to 05 Mar 2025)";
        // The period covers the whole calendar month, even the days still to come; the picker is
        // what cuts it at today.
        QTest::newRow("this month") << 3 << "This month (01 Mar 2025 to 31 Mar 2025)";
        QTest::newRow("last month") << 4 << "Last month (01 Feb 2025 to 28 Feb 2025)";
    }
    void periodTexts() {
        QFETCH(int, chip);
        QFETCH(QString, text);
        Office o;
        o.reports.choosePeriod(chip);
        QCOMPARE(o.reports.selectedChip(), chip);
        QCOMPARE(o.reports.periodText(), text);
    }

    void pickerStartsOnTheCurrentPeriod_data() {
        QTest::addColumn<int>("chip");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::newRow("today") << 0 << QDate(2025, 3, 5) << QDate(2025, 3, 5);
        QTest::newRow("last 7 days") << 2 << QDate(2025, 2, 27) << QDate(2025, 3, 5);
        // The rest of this month is not yet selectable: the range stops at today.
        QTest::newRow("this month") << 3 << QDate(2025, 3, 1) << QDate(2025, 3, 5);
        QTest::newRow("last month") << 4 << QDate(2025, 2, 1) << QDate(2025, 2, 28);
    }
    void pickerStartsOnTheCurrentPeriod() {
        QFETCH(int, chip);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        Office o;
        o.reports.choosePeriod(chip);
        o.reports.openPicker();
        RangePicker& p = *o.reports.picker();
        QCOMPARE(p.first(), QDate(2022, 1, 1));
        QCOMPARE(p.last(), QDate(2025, 3, 5));
        QCOMPARE(p.start(), start);
        QCOMPARE(p.end(), end);
        // The picker opens on the month where the range ends. "Last 7 days" starts in February but
        // shows March.
        QCOMPARE(p.monthTitle(), end.month() == 3 ? "March 2025" : "February 2025");
    }

    void pickerOffersOnlyTheAllowedDays() {
        Office o;
        o.reports.openPicker();
        RangePicker& p = *o.reports.picker();
        QVERIFY(!p.canGoForward());
        QVERIFY(p.canGoBack());
        // March 2025 starts on a Saturday: cell 5 is the 1st, cell 9 the 5th, cell 10 the 6th.
        QCOMPARE(p.dayAt(5), QDate(2025, 3, 1));
        const QVariantList days = p.days();
        // Six weeks of seven days, whatever the month. Weeks start on Monday, so a month that
        // begins on a Saturday has five cells of the previous month before it, and cell 4 is 28
        // February.
        QCOMPARE(days.size(), 42);
        QCOMPARE(days[4].toMap().value("inMonth").toBool(), false);
        QCOMPARE(days[9].toMap().value("selectable").toBool(), true);
        QCOMPARE(days[10].toMap().value("selectable").toBool(), false);
        p.tap(10); // tomorrow: nothing happens
        QCOMPARE(p.start(), QDate(2025, 3, 5));
        p.tap(4); // a day of February shown in the March grid: nothing either
        QCOMPARE(p.start(), QDate(2025, 3, 5));
        int months = 0;
        while (p.canGoBack()) {
            p.previousMonth();
            ++months;
        }
        QCOMPARE(p.monthTitle(), "January 2022");
        // March 2025 back to March 2022 is 36 steps, and two more reach January 2022, the month of
        // the first selectable day, where going back must stop or the loop would not end.
        QCOMPARE(months, 38);
    }

    void customRangeFromThePicker() {
        Office o;
        // The bills sit on the edges of 1 to 5 March: one a millisecond too early, one at the very
        // first moment, one in the last second. Only the last two count, 200 + 300 = 500. The
        // third is later than the test's noon and still counts, because the period runs to the end
        // of the day.
        o.bill("2025-02-28T23:59:59.999");
        o.bill("2025-03-01T00:00:00.000", 200);
        o.bill("2025-03-05T23:59:59.000", 300);
        o.reports.openPicker();
        RangePicker& p = *o.reports.picker();
        // The picker opens with a complete range, today to today, so the first tap begins a new
        // one instead of extending it.
        p.tap(9); // 5 Mar: a new range starts
        p.tap(5); // 1 Mar, before the start: the start moves
        QCOMPARE(p.rangeText(), "01 Mar to 01 Mar 2025");
        p.tap(9); // 5 Mar ends it
        QCOMPARE(p.rangeText(), "01 Mar to 05 Mar 2025");
        // Cell 7 is 3 March, strictly between the two ends.
        QCOMPARE(p.days()[7].toMap().value("within").toBool(), true);
        o.reports.applyPicker();
        QCOMPARE(o.reports.selectedChip(), 5);
        QCOMPARE(o.reports.periodChips().last(), "01 Mar to 05 Mar 2025");
        QCOMPARE(o.reports.periodText(), "01 Mar to 05 Mar 2025");
        QCOMPARE(o.reports.billsText(), "2");
        QCOMPARE(o.reports.salesText(), "₹500");

        // A standard chip drops the custom range.
        o.reports.choosePeriod(1);
        QCOMPARE(o.reports.selectedChip(), 1);
        QCOMPARE(o.reports.periodChips().last(), "Custom range");
        QVERIFY(!o.reports.isCustom());
    }

    void customRangeLimits_data() {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<bool>("taken");
        QTest::newRow("first selectable day") << QDate(2022, 1, 1) << QDate(2022, 1, 1) << true;
        QTest::newRow("up to today") << QDate(2025, 3, 1) << QDate(2025, 3, 5) << true;
        QTest::newRow("before the first day") << QDate(2021, 12, 31) << QDate(2022, 1, 5) << false;
        QTest::newRow("beyond today") << QDate(2025, 3, 1) << QDate(2025, 3, 6) << false;
        QTest::newRow("end before start") << QDate(2025, 3, 5) << QDate(2025, 3, 1) << false;
        QTest::newRow("no start") << QDate() << QDate(2025, 3, 1) << false;
    }
    void customRangeLimits() {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(bool, taken);
        Office o;
        // Starts from a chip other than the default, so a refused range that wrongly reset the
        // period to today would be noticed.
        o.reports.choosePeriod(2);
        const Refusal refusal = o.reports.chooseCustom(start, end);
        QCOMPARE(!refusal.has_value(), taken);
        if (taken) {
            QCOMPARE(o.reports.period().from, start.startOfDay());
            // The period's end is exclusive: it is the midnight after the last chosen day. For 1
            // to 5 March it is 6 March at 00:00, which keeps all of the 5th inside.
            QCOMPARE(o.reports.period().to, end.addDays(1).startOfDay());
        } else {
            QCOMPARE(*refusal, "Choose days between 01 Jan 2022 and today");
            QCOMPARE(o.reports.selectedChip(), 2); // nothing changed
        }
    }

    void onlyVoidedBills() {
        Office o;
        o.bill("2025-03-05T09:00:00.000", 105, true);
        o.bill("2025-03-05T10:00:00.000", 120, true);
        QCOMPARE(o.reports.salesText(), "₹0");
        QCOMPARE(o.reports.billsText(), "0");
        QCOMPARE(o.reports.gstText(), "₹0");
        QCOMPARE(o.reports.discountText(), "₹0");
        // Voided bills stay out of sales, count, tax and discount and are summed on their own: 105
        // + 120 = 225.
        QCOMPARE(o.reports.voidedText(), "2 · ₹225");
        QVERIFY(o.reports.anyVoided());
        QVERIFY(o.reports.hasBills()); // the exports stay enabled
        // The seven tables leave voided bills out, so they are empty although the period has
        // bills; the list of kind 7 shows both.
        for (int kind = 0; kind < 7; ++kind) {
            o.reports.chooseKind(kind);
            QVERIFY2(o.reports.tableRows().isEmpty(), qPrintable(QString::number(kind)));
        }
        o.reports.chooseKind(7);
        QVERIFY(o.reports.showBillList());
        QCOMPARE(o.reports.bills()->rowCount(), 2);
    }

    void summaryTableAndBillList() {
        Office o;
        o.bill("2025-03-04T21:00:00.000", 300); // yesterday
        o.bill("2025-03-05T09:30:00.000", 105);
        const qint64 voided = o.bill("2025-03-05T10:15:00.000", 120, true);
        o.reports.choosePeriod(2);
        // 300 + 105 = 405; the voided 120 appears only in the voided figure. The tax is ₹10
        // because each of the two counted bills carries the fixture's ₹5.
        QCOMPARE(o.reports.salesText(), "₹405");
        QCOMPARE(o.reports.billsText(), "2");
        QCOMPARE(o.reports.gstText(), "₹10");
        QCOMPARE(o.reports.voidedText(), "1 · ₹120");
        QCOMPARE(o.reports.tableHeaders(), (QStringList{"Date", "Bills", "Sales"}));
        // Days run from oldest to newest, and a day without bills gets no row: the seven-day
        // period yields two.
        QCOMPARE(rowTexts(o.reports.tableRows()),
                 (QStringList{"2025-03-04|1|300.00", "2025-03-05|1|105.00"}));
        QCOMPARE(o.reports.tableTotal(), (QStringList{"Total", "2", "405.00"}));

        o.reports.chooseKind(7);
        QVERIFY(o.reports.tableHeaders().isEmpty());
        ReportBillsModel* list = o.reports.bills();
        // Checks that the model answers consistently, such as its indexes and row counts, and
        // reports a breach as a failure of this test.
        QAbstractItemModelTester tester(list,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(list->rowCount(), 3);
        // The list runs the other way from the table, newest first, so the voided bill of 10:15
        // leads and yesterday's bill is at index 2.
        const QModelIndex newest = list->index(0);
        QCOMPARE(newest.data(ReportBillsModel::IdRole).toLongLong(), voided);
        QCOMPARE(newest.data(ReportBillsModel::VoidedRole).toBool(), true);
        QCOMPARE(newest.data(ReportBillsModel::LineRole).toString(),
                 "05 Mar, 10:15 AM · Cash · Dine-in");
        QCOMPARE(newest.data(ReportBillsModel::TotalRole).toString(), "₹120");
        QVERIFY(newest.data(ReportBillsModel::NumberRole).toString().startsWith("INV/24-25/"));
        QCOMPARE(list->index(2).data(ReportBillsModel::VoidedRole).toBool(), false);
    }

    void anUnreadableBillKeepsTheSummary() {
        Office o;
        o.bill("2025-03-05T09:00:00.000");
        // Inserted directly because the helper cannot set the lines, so the listeners must be
        // notified by hand afterwards.
        insertBill(*o.store.db,
                   billRow({{"created_at", "2025-03-05T09:30:00.000"}, {"lines", "not json"}}));
        o.state->notifyListeners();
        QCOMPARE(o.reports.billsText(), "2");
        o.reports.chooseKind(1); // item-wise reads the lines
        QVERIFY(o.reports.tableRows().isEmpty());
        QVERIFY(o.reports.tableProblem().startsWith("A bill of this period cannot be read: "));
        // This problem belongs to the table that needs the lines, so it goes away with a kind that
        // does not read them.
        o.reports.chooseKind(0);
        QCOMPARE(o.reports.tableProblem(), "");
    }

    // A page of older bills that the disk damaged: the period that reaches it shows the
    // store's message and no figures, and every other period keeps working.
    void aDamagedPageOfOlderBillsShowsTheStoresMessage() {
        // Uses a bare store because the database has to be closed, damaged and opened again before
        // any state or controller exists.
        TestStore store{localTime(2025, 3, 5, 12, 0)};
        const QString padding(120, 'x'); // a few rows a page, so a page holds February only
        // Spreads 200 bills over 1 to 28 February. The guest number is padded to four digits, so
        // the marker searched for below, "Guest-0100-", belongs to one bill only: i = 100, on 17
        // February.
        for (int i = 0; i < 200; ++i) {
            const QString at = QDateTime(QDate(2025, 2, 1 + i % 28), QTime(10, i % 60))
                                   .toString("yyyy-MM-ddTHH:mm:ss.zzz");
            insertBill(*store.db, billRow({{"created_at", at},
                                           {"cust_name",
                                            QStringLiteral("Guest-%1-").arg(i, 4, 10, QChar('0')) +
                                                padding}}));
        }
        insertBill(*store.db, billRow({{"created_at", "2025-03-05T09:00:00.000"}}));
        store.db.reset(); // closed: the write-ahead log is folded into the file
        QVERIFY(damagePageHolding(store.filePath(), "Guest-0100-"));
        store.db = Db::open(store.folder(), store.clock);
        AppState state(*store.db, store.clock);
        state.load();
        ReportsController reports;
        reports.setState(&state);
        QCOMPARE(reports.billsText(), "1"); // today does not reach the damaged page
        QCOMPARE(reports.tableProblem(), "");

        // Must come before the period is chosen, since the warning is written during that call. Qt
        // Test also fails the test if the announced warning never comes.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^Could not read the bills of this period : "));
        reports.choosePeriod(4); // last month
        QVERIFY2(reports.tableProblem().startsWith("Could not read the bills of this period: "),
                 qPrintable(reports.tableProblem()));
        QVERIFY(reports.tableProblem().contains("malformed"));
        // A read that breaks off midway gives no partial figures: February's readable bills are
        // not counted either.
        QCOMPARE(reports.billsText(), "0");
        QVERIFY(reports.tableRows().isEmpty());
        QVERIFY(!reports.hasBills());
        const QString problem = reports.tableProblem();
        reports.chooseKind(static_cast<int>(reportKinds.size()) - 1); // the bill list
        QVERIFY(reports.showBillList());
        // Here the read itself failed, so the message stays whatever kind is chosen, until another
        // period is read.
        QCOMPARE(reports.tableProblem(), problem);
        QCOMPARE(reports.bills()->rowCount(), 0);

        reports.choosePeriod(0);
        QCOMPARE(reports.tableProblem(), "");
        QCOMPARE(reports.billsText(), "1");
        QCOMPARE(reports.bills()->rowCount(), 1);
    }

    // The period's bills are read again only when the period or the stored bills change, not
    // on every change of the state (an order typed on the screen above).
    void fetchesWhenThePeriodOrTheBillsChange() {
        Office o;
        // The counter is compared with its value at this point, so reads made while setting up do
        // not matter.
        const int start = o.reports.fetches();
        // A cart key is the menu id times 1000; this is the dish without add-ons.
        const qint64 tea = o.state->menu().front().id * 1000;
        o.state->change(4, tea, 1);
        o.state->change(4, tea, 1);
        o.reports.chooseKind(3);
        QCOMPARE(o.reports.fetches(), start);
        o.state->pay(4, "Cash");
        QCOMPARE(o.reports.fetches(), start + 1);
        QCOMPARE(o.reports.billsText(), "1");
        const Row paid = o.store.db->rows("SELECT * FROM bills")[0];
        QCOMPARE(o.state->voidBill(paid, "Test", "1111"), std::nullopt);
        QCOMPARE(o.reports.fetches(), start + 2);
        QCOMPARE(o.reports.voidedText().left(2), "1 ");
        o.reports.choosePeriod(3);
        QCOMPARE(o.reports.fetches(), start + 3);
        o.reports.choosePeriod(3);
        // Choosing the period already shown must not read again.
        QCOMPARE(o.reports.fetches(), start + 3);
        // Past midnight "Today" is another day.
        o.reports.choosePeriod(0);
        // Noon plus 13 hours is 01:00 on 6 March. No chip is pressed; the notification alone makes
        // the controller notice the new day.
        o.store.clock.advance(std::chrono::hours(13));
        o.state->notifyListeners();
        QCOMPARE(o.reports.periodText(), "Today (06 Mar 2025)");
        // Two more reads: one for returning to "Today", one for the change of day.
        QCOMPARE(o.reports.fetches(), start + 5);
        QCOMPARE(o.reports.billsText(), "0");
    }

    void exportSavesWhereChosen_data() {
        QTest::addColumn<bool>("pdf");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("detail");
        QTest::newRow("excel") << false << 0 << "Save Excel report"
                               << "daily_sales_20250305.xlsx"
                               << "Daily sales, Today (05 Mar 2025), Excel";
        QTest::newRow("pdf") << true << 1 << "Save PDF report"
                             << "item_wise_20250305.pdf"
                             << "Item-wise, Today (05 Mar 2025), PDF";
    }
    void exportSavesWhereChosen() {
        QFETCH(bool, pdf);
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QString, fileName);
        QFETCH(QString, detail);
        Office o;
        o.bill("2025-03-05T09:00:00.000");
        o.reports.chooseKind(kind);
        const QVariantMap prepared = o.reports.prepareExport(pdf);
        QCOMPARE(prepared.value("error").toString(), "");
        QCOMPARE(prepared.value("title").toString(), title);
        QCOMPARE(prepared.value("fileName").toString(), fileName);
        // The proposed location ends in the same name that is offered on its own.
        QCOMPARE(prepared.value("file").toUrl().fileName(), fileName);
        const QString path = o.store.dir.filePath(fileName);
        QCOMPARE(o.reports.saveExport(QUrl::fromLocalFile(path)),
                 "Saved: " + QDir::toNativeSeparators(path));
        QVERIFY(QFileInfo(path).size() > 0);
        QCOMPARE(o.auditActions().first(), "Report exported: " + detail);
    }

    void exportCancelledOrFailed() {
        Office o;
        o.bill("2025-03-05T09:00:00.000");
        // Taken as a baseline because setting up may already have logged entries.
        const int audits = o.auditActions().size();
        o.reports.prepareExport(false);
        QCOMPARE(o.reports.cancelExport(), "Export cancelled");
        // Cancelling drops the prepared export, so a late save returns an empty text and writes
        // nothing.
        QCOMPARE(o.reports.saveExport(QUrl::fromLocalFile(o.store.dir.filePath("x.xlsx"))), "");
        QVERIFY(!QFile::exists(o.store.dir.filePath("x.xlsx")));

        o.reports.prepareExport(true);
        const QString nowhere = o.store.dir.filePath("missing/folder/x.pdf");
        QVERIFY(
            o.reports.saveExport(QUrl::fromLocalFile(nowhere)).startsWith("Could not export: "));
        // Neither a cancelled nor a failed export is logged; only a file really saved adds an
        // entry.
        QCOMPARE(o.auditActions().size(), audits);

        // A folder alone receives the file under its proposed name.
        o.reports.prepareExport(false);
        QCOMPARE(o.reports.saveExport(QUrl(), QUrl::fromLocalFile(o.store.dir.path())),
                 "Saved: " +
                     QDir::toNativeSeparators(o.store.dir.filePath("daily_sales_20250305.xlsx")));
        QCOMPARE(o.auditActions().size(), audits + 1);
    }

    void exportOfACustomRangeIsNamedByItsStart() {
        Office o;
        o.bill("2025-03-02T09:00:00.000");
        // No refusal means the range was taken, hence the negation.
        QVERIFY(!o.reports.chooseCustom(QDate(2025, 3, 1), QDate(2025, 3, 5)));
        const QVariantMap prepared = o.reports.prepareExport(false);
        // The date in the name is the start of the period, 1 March, not the day of its only bill,
        // 2 March.
        QCOMPARE(prepared.value("fileName").toString(), "daily_sales_20250301.xlsx");
        const QString path = o.store.dir.filePath("r.xlsx");
        o.reports.saveExport(QUrl::fromLocalFile(path));
        // The log keeps the kind, period and format, not the name the file was saved under.
        QCOMPARE(o.auditActions().first(),
                 "Report exported: Daily sales, 01 Mar to 05 Mar 2025, Excel");
    }
};

QTEST_MAIN(TestReportsScreen) // the PDF export lays out text
#include "tst_reportsscreen.moc"

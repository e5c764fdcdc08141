#include "support/teststore.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

namespace {
qint64 count(Db& db, const char* sql) {
    return db.rows(sql)[0]["n"].toLongLong();
}
} // namespace

// Orders moved, merged and paid, killed at any moment: an order is either open and unbilled or
// billed and gone, never both, never on two tables at once; no bill is lost, none lacks its
// outbox row or its regular customer, and the numbers have no gap or repeat.
class TestPayCrash : public QObject {
    Q_OBJECT

private slots:
    void killedOrdersNeverBillTwice() {
        QTemporaryDir dir;
        QRandomGenerator random(20261215);
        qint64 lastBills = 0;
        for (int round = 0; round < 200; ++round) {
            QProcess payer;
            payer.start(PAYCRASH_HELPER, {dir.path()});
            QVERIFY(payer.waitForStarted());
            QVERIFY(payer.waitForReadyRead(10000)); // "ready": the restart work is done
            QTest::qWait(static_cast<int>(random.bounded(1, 40)));
            payer.kill();
            QVERIFY(payer.waitForFinished(5000));

            ManualClock clock(SystemClock().now());
            auto db = Db::open(dir.path(), clock);
            qint64 seq = 0;
            for (const Row& r : db->rows("SELECT seq, lines, cust_phone, uid FROM bills "
                                         "ORDER BY seq")) {
                QCOMPARE(r["seq"].toLongLong(), ++seq); // no gap, no repeat
                // Each order billed once, in order, whole.
                QCOMPARE(billLinesFromJson(r["lines"].toString()).front().qty, seq);
                QCOMPARE(r["cust_phone"].toString(),
                         QStringLiteral("98%1").arg(seq, 8, 10, QLatin1Char('0')));
                QCOMPARE(db->customerName(r["cust_phone"].toString()).value_or(""),
                         QStringLiteral("Guest %1").arg(seq));
                QCOMPARE(db->rows("SELECT COUNT(*) AS n FROM outbox WHERE collection = 'bills' "
                                  "AND uid = ?",
                                  {r["uid"]})[0]["n"]
                             .toLongLong(),
                         1);
            }
            QCOMPARE(count(*db, "SELECT COUNT(*) AS n FROM outbox WHERE collection = 'bills'"),
                     seq);
            QCOMPARE(count(*db, "SELECT COUNT(*) AS n FROM customers"), seq);
            // The next order's cups are on one table or split, never counted twice.
            const Carts open = db->loadCarts();
            qint64 cups = 0;
            for (const auto& [place, cart] : open)
                cups += cart.value(1000);
            QVERIFY2(
                cups <= seq + 1,
                qPrintable(QStringLiteral("%1 cups open for order %2").arg(cups).arg(seq + 1)));
            QVERIFY(seq >= lastBills); // no bill lost
            lastBills = seq;
        }
        QVERIFY2(lastBills > 200, qPrintable(QString::number(lastBills)));
    }
};

QTEST_GUILESS_MAIN(TestPayCrash)
#include "tst_paycrash.moc"

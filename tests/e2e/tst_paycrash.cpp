#include "support/teststore.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

// A payment killed at any moment leaves either an open, unbilled order or a bill with the order
// gone; never both, never a lost bill, never a gap or a repeat in the numbers.
class TestPayCrash : public QObject {
    Q_OBJECT

private slots:
    void killedPaymentsNeverBillTwice() {
        QTemporaryDir dir;
        QRandomGenerator random(20261215);
        qint64 lastBills = 0;
        for (int round = 0; round < 25; ++round) {
            QProcess payer;
            payer.start(PAYCRASH_HELPER, {dir.path()});
            QVERIFY(payer.waitForStarted());
            QVERIFY(payer.waitForReadyRead(10000)); // "ready": the restart work is done
            QTest::qWait(static_cast<int>(random.bounded(5, 60)));
            payer.kill();
            QVERIFY(payer.waitForFinished(5000));

            ManualClock clock(SystemClock().now());
            auto db = Db::open(dir.path(), clock);
            std::vector<qint64> cups;
            qint64 seq = 0;
            for (const Row& r : db->rows("SELECT seq, lines FROM bills ORDER BY seq")) {
                QCOMPARE(r["seq"].toLongLong(), ++seq); // no gap, no repeat
                cups.push_back(billLinesFromJson(r["lines"].toString()).front().qty);
            }
            for (std::size_t i = 0; i < cups.size(); ++i)
                QCOMPARE(cups[i], static_cast<qint64>(i + 1)); // each order billed once, in order
            const Carts open = db->loadCarts();
            if (open.contains(1))
                QCOMPARE(open.get(1)->value(1000),
                         static_cast<qint64>(cups.size() + 1));     // unbilled
            QVERIFY(static_cast<qint64>(cups.size()) >= lastBills); // no bill lost
            lastBills = static_cast<qint64>(cups.size());
        }
        QVERIFY2(lastBills > 25, qPrintable(QString::number(lastBills)));
    }
};

QTEST_GUILESS_MAIN(TestPayCrash)
#include "tst_paycrash.moc"

/*
 * Sends print jobs over local sockets and checks both the bytes that arrive and the answer the
 * caller gets. Some tests call sendToNetworkPrinter directly with a limit of their own; others go
 * through Printers::sendToPrinter with a PrinterConfig, which adds host trimming and the shared
 * job limit. TestPrinter plays the device and records the jobs and connections it accepted. A
 * default PrintResult means success, and a failure carries the message for the user. The tests
 * wait with finishes() before result(), since result() on an unfinished QFuture blocks the thread
 * and its event loop.
 */
#include "printing/netprinter.h"
#include "printing/printers.h"
#include "support/testprinter.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace std::chrono_literals;

namespace {
// Fields not set here, such as the width, keep their PrinterConfig defaults.
PrinterConfig network(const QString& host, int port) {
    PrinterConfig c;
    c.type = QStringLiteral("net");
    c.host = host;
    c.port = port;
    return c;
}
} // namespace

// QtTest runs the private slots as tests; a slot ending in _data fills the rows for the slot of
// the same name without that ending.
class TestNetworkPrinter : public QObject {
    Q_OBJECT

private slots:
    void deliversEveryByteExactly() {
        TestPrinter printer;
        const QByteArray bytes = everyByte(300'000);
        const auto answer = sendToNetworkPrinter("127.0.0.1", printer.port(), bytes, 5s);
        QVERIFY(finishes(answer));
        QCOMPARE(answer.result(), PrintResult());
        // The answer may be ready before the printer side has recorded the job, so this polls
        // while the event loop runs.
        QTRY_COMPARE(printer.jobs.size(), 1);
        QCOMPARE(printer.jobs[0].size(), bytes.size());
        QVERIFY(printer.jobs[0] == bytes);
    }

    void twoPrintsAtOnceEachHaveTheirOwnConnection() {
        TestPrinter printer;
        const QByteArray kot = everyByte(70'000);
        const QByteArray bill = QByteArray(90'000, 'B');
        const Printers printers;
        const auto first = printers.sendToPrinter(network("127.0.0.1", printer.port()), kot);
        const auto second = printers.sendToPrinter(network("127.0.0.1", printer.port()), bill);
        QVERIFY(finishes(first));
        QVERIFY(finishes(second));
        QCOMPARE(first.result(), PrintResult());
        QCOMPARE(second.result(), PrintResult());
        QTRY_COMPARE(printer.jobs.size(), 2);
        QCOMPARE(printer.accepted, 2);
        // The two connections may end in either order, so the jobs are looked up by content and
        // not by index.
        QVERIFY(printer.jobs.contains(kot));
        QVERIFY(printer.jobs.contains(bill));
    }

    void hostIsTrimmed() {
        TestPrinter printer;
        const Printers printers;
        // The escape \x1b ends at the @ because that is not a hex digit; a letter from a to f
        // there would be read as part of the number.
        const auto answer =
            printers.sendToPrinter(network("  127.0.0.1 ", printer.port()), "\x1b@hello");
        QVERIFY(finishes(answer));
        QCOMPARE(answer.result(), PrintResult());
        QTRY_COMPARE(printer.jobs, QList<QByteArray>{QByteArray("\x1b@hello")});
    }

    void emptySlipOpensAndCloses() {
        TestPrinter printer;
        const auto answer = sendToNetworkPrinter("127.0.0.1", printer.port(), QByteArray(), 5s);
        QVERIFY(finishes(answer));
        QCOMPARE(answer.result(), PrintResult());
        // One empty job is expected, not an empty list: the connection must be made even when
        // there is nothing to send.
        QTRY_COMPARE(printer.jobs, QList<QByteArray>{QByteArray()});
    }

    void refusedPort() {
        const quint16 port = closedPort();
        const auto answer = sendToNetworkPrinter("127.0.0.1", port, "abc", 5s);
        QVERIFY(finishes(answer));
        QCOMPARE(answer.result(),
                 PrintResult(QStringLiteral("Could not reach printer 127.0.0.1:%1").arg(port)));
    }

    void unknownHost() {
        const Printers printers;
        // The .invalid domain is reserved and never resolves. The wait of 15 s outlasts the
        // default job limit of 12 s, and the lookup must fail before that limit to give this
        // message.
        const auto answer = printers.sendToPrinter(network("printer.invalid", 9100), "abc");
        QVERIFY(finishes(answer, 15'000));
        QCOMPARE(answer.result(),
                 PrintResult(QStringLiteral("Could not reach printer printer.invalid:9100")));
    }

    void portOutsideTheRange_data() {
        // The column is int so that bad values reach the call unchanged. As a quint16, 70000 would
        // wrap to 4464 and -1 to 65535, which are both valid ports.
        QTest::addColumn<int>("port");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -1;
        QTest::newRow("too high") << 70000;
    }
    void portOutsideTheRange() {
        QFETCH(int, port);
        const auto answer = sendToNetworkPrinter("127.0.0.1", port, "abc", 5s);
        QVERIFY(finishes(answer));
        QCOMPARE(answer.result(),
                 PrintResult(QStringLiteral("Could not reach printer 127.0.0.1:%1").arg(port)));
    }

    void printerThatClosesAtOnce() {
        TestPrinter printer(TestPrinter::ClosesAtOnce);
        // More than the socket buffers hold, so the write is still going when it closes.
        const auto answer =
            sendToNetworkPrinter("127.0.0.1", printer.port(), QByteArray(64 << 20, 'x'), 10s);
        QVERIFY(finishes(answer));
        // A connection lost in the middle of a write gives the same message as one that was never
        // made. The job is 64 << 20 = 67,108,864 bytes.
        QCOMPARE(answer.result(),
                 PrintResult(
                     QStringLiteral("Could not reach printer 127.0.0.1:%1").arg(printer.port())));
    }

    void printerThatNeverReadsStopsAtTheLimit() {
        TestPrinter printer(TestPrinter::NeverReads);
        // A limit of 1 s replaces the default of 12 s to keep the test short.
        const Printers printers(systemSpooler(), systemBluetooth(), 1s);
        QElapsedTimer clock;
        clock.start();
        // More than the socket buffers on both sides hold.
        const auto answer =
            printers.sendToPrinter(network("127.0.0.1", printer.port()), QByteArray(64 << 20, 'x'));
        QVERIFY(finishes(answer));
        QCOMPARE(answer.result(),
                 PrintResult(QStringLiteral("The printer did not answer. Check that it is on, "
                                            "connected and has paper.")));
        // The connection was accepted, so the time ran out while writing, and there was no second
        // attempt.
        QCOMPARE(printer.accepted, 1);
        // The lower bound shows that the limit ended the job and not an early error; 900 instead
        // of 1000 leaves room for a timer that fires a little early.
        QVERIFY2(clock.elapsed() >= 900, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    }

    void theLimitIsTwelveSeconds() {
        QCOMPARE(Printers::jobLimit, 12s);
        // A default-constructed Printers must take its limit from jobLimit.
        QCOMPARE(Printers().limit(), 12s);
    }
};

// Creates a QCoreApplication, which gives the sockets an event loop without needing a display. The
// moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestNetworkPrinter)
#include "tst_networkprinter.moc"

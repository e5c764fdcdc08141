/*
 * Drives Printers and Spooler with fakes to check the order of steps, the time limits and the
 * messages. A job for an installed printer runs on a worker of spoolerPool(): first
 * reportedProblem, then printRaw if there was no problem, while the caller holds a future that is
 * answered by the job or by the limit, whichever comes first. FakeSpooler records the calls and
 * can delay, block or throw; SilentBluetooth leaves a write open. The remaining tests cover status
 * bits, message texts and the listing of printers, which tries a fast list and then a child
 * process.
 */
#include "printing/nospooler.h"
#include "printing/printers.h"
#include "support/testprinter.h"

#include <atomic>
#include <QElapsedTimer>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QtTest>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {
// A spooler that answers as told. Its calls come on a spooler worker thread, hence the lock.
class FakeSpooler final : public Spooler {
public:
    using Spooler::Spooler;

    // The workers read these settings without the lock, so set them before sending the print that
    // is to use them. A default PrintResult means no problem here and a successful write below.
    PrintResult problem;
    PrintResult writeAnswer;
    bool problemThrows = false;
    bool writeThrows = false;
    int writeDelayMs = 0;
    // When set, each write takes one permit first: a printer that holds its job until released.
    QSemaphore* gate = nullptr;
    QStringList fast;
    bool fastThrows = false;
    QString program;
    QStringList arguments;

    // The write is recorded before the gate, the delay or the exception. A count of writes
    // therefore tells how many jobs have started, including those still stuck or about to fail.
    PrintResult printRaw(const QString& name, const QByteArray& bytes) override {
        {
            // The lock must be released before waiting on the gate. Held any longer, it would keep
            // the other workers from recording their writes and block the test thread in writes().
            QMutexLocker lock(&m_mutex);
            m_writes << qMakePair(name, bytes);
        }
        if (gate)
            gate->acquire();
        if (writeDelayMs)
            QThread::msleep(writeDelayMs);
        if (writeThrows)
            throw std::runtime_error("spooler failure");
        return writeAnswer;
    }
    // The name is recorded even when the check then throws, so checked() counts the attempts.
    PrintResult reportedProblem(const QString& name) override {
        {
            QMutexLocker lock(&m_mutex);
            m_checked << name;
        }
        if (problemThrows)
            throw std::runtime_error("status failure");
        return problem;
    }
    QStringList listPrintersFast() override {
        // Counted before the exception, so a failed listing counts as a call too.
        ++fastCalls;
        if (fastThrows)
            throw std::runtime_error("enumeration failure");
        return fast;
    }

    // Returns a copy taken under the lock, so the test can go through it while workers add more.
    QList<QPair<QString, QByteArray>> writes() {
        QMutexLocker lock(&m_mutex);
        return m_writes;
    }
    QStringList checked() {
        QMutexLocker lock(&m_mutex);
        return m_checked;
    }
    std::atomic<int> fastCalls{0};

protected:
    // The base class runs this program with these arguments when the fast list gives no names.
    QString listProgram() const override { return program; }
    QStringList listArguments() const override { return arguments; }

private:
    QMutex m_mutex;
    QList<QPair<QString, QByteArray>> m_writes;
    QStringList m_checked;
};

// A Bluetooth write that never ends.
class SilentBluetooth final : public BluetoothPrinting {
public:
    QFuture<QList<BtPrinter>> listBluetoothPrinters() override {
        return readyFuture(QList<BtPrinter>());
    }
    // The promise is started but never finished, so only the limit in Printers can answer the
    // print.
    QFuture<PrintResult> writeToBluetoothPrinter(const QString& mac, const QByteArray&) override {
        macs << mac;
        m_pending.start();
        return m_pending.future();
    }
    QStringList macs;

private:
    // A member and not a local, because a QPromise destroyed unfinished cancels and finishes its
    // future. The fake must therefore outlive the print under test.
    QPromise<PrintResult> m_pending;
};

PrinterConfig installed(const QString& name) {
    PrinterConfig c;
    c.type = QStringLiteral("usb");
    c.usb = name;
    return c;
}

PrinterConfig bluetooth(const QString& mac) {
    PrinterConfig c;
    c.type = QStringLiteral("bt");
    c.btMac = mac;
    return c;
}

// Expected whenever the limit answers in place of the job, for installed and Bluetooth printers
// alike.
const QString didNotAnswer =
    QStringLiteral("The printer did not answer. Check that it is on, connected and has paper.");
} // namespace

// Most tests build their own Printers around a fresh fake, but the worker pool is shared, so a job
// abandoned by one test can still hold a worker during the next.
class TestPrinters : public QObject {
    Q_OBJECT

private slots:
    void installedPrinterChecksThenWrites() {
        auto spooler = std::make_shared<FakeSpooler>();
        const Printers printers(spooler, systemBluetooth(), 5s);
        const auto answer = printers.sendToPrinter(installed("  TM-T82 Receipt "), "\x1b@bill");
        QVERIFY(finishes(answer));
        QCOMPARE(answer.result(), PrintResult());
        // The name is trimmed once for both steps: the check and the write must see the same
        // printer, with the inner space kept.
        QCOMPARE(spooler->checked(), QStringList{"TM-T82 Receipt"});
        QCOMPARE(spooler->writes().size(), 1);
        QCOMPARE(spooler->writes()[0].first, "TM-T82 Receipt");
        QCOMPARE(spooler->writes()[0].second, QByteArray("\x1b@bill"));
    }

    void writeAnswerReachesTheCaller() {
        auto spooler = std::make_shared<FakeSpooler>();
        spooler->writeAnswer = QStringLiteral("Printing failed part way");
        const Printers printers(spooler, systemBluetooth(), 5s);
        const auto answer = printers.sendToPrinter(installed("Counter"), "x");
        QVERIFY(finishes(answer));
        QCOMPARE(answer.result(), PrintResult("Printing failed part way"));
    }

    void aReportedProblemSendsNothing() {
        auto spooler = std::make_shared<FakeSpooler>();
        spooler->problem = QStringLiteral("The printer \"Counter\" is offline. Switch it on, "
                                          "check the connection, then print again from Reports.");
        const Printers printers(spooler, systemBluetooth(), 5s);
        const auto answer = printers.sendToPrinter(installed("Counter"), "x");
        QVERIFY(finishes(answer));
        // The text of the check reaches the caller unchanged, and the empty list of writes below
        // shows that the job ended there.
        QCOMPARE(answer.result(), spooler->problem);
        QVERIFY(spooler->writes().isEmpty());
    }

    // An exception from the check counts as no known problem, so the print still goes out.
    void aFailingCheckNeverStopsThePrint() {
        auto spooler = std::make_shared<FakeSpooler>();
        spooler->problemThrows = true;
        const Printers printers(spooler, systemBluetooth(), 5s);
        const auto answer = printers.sendToPrinter(installed("Counter"), "x");
        QVERIFY(finishes(answer));
        QCOMPARE(answer.result(), PrintResult());
        QCOMPARE(spooler->writes().size(), 1);
    }

    // An exception in the write must be turned into an answer on the worker; otherwise the caller
    // would learn of the failure only when the limit ran out, and with the wrong message.
    void aSpoolerJobThatThrowsStillAnswers() {
        auto spooler = std::make_shared<FakeSpooler>();
        spooler->writeThrows = true;
        const Printers printers(spooler, systemBluetooth(), 5s);
        const auto answer = printers.sendToPrinter(installed("Counter"), "x");
        QVERIFY(finishes(answer));
        QCOMPARE(answer.result(), PrintResult("Printing failed part way"));
    }

    void aSlowSpoolerJobStopsAtTheLimitWithoutBlocking() {
        auto spooler = std::make_shared<FakeSpooler>();
        // The write takes 1500 ms against a limit of 300 ms, so the limit must answer first.
        spooler->writeDelayMs = 1500;
        const Printers printers(spooler, systemBluetooth(), 300ms);
        QElapsedTimer clock;
        clock.start();
        const auto answer = printers.sendToPrinter(installed("Counter"), "x");
        QVERIFY(clock.elapsed() < 100); // the caller never waits for the spooler
        QVERIFY(finishes(answer));
        QCOMPARE(answer.result(), PrintResult(didNotAnswer));
        // Below the 1500 ms of the write, so the answer cannot have waited for the job to end.
        QVERIFY(clock.elapsed() < 1400);
        // The abandoned job still ends on its worker; a later print is not held up by it.
        spooler->writeDelayMs = 0;
        // This needs a second worker. With one, it would queue for about 1200 ms behind the
        // abandoned job and be answered by its own 300 ms limit.
        const auto next = printers.sendToPrinter(installed("Counter"), "y");
        QVERIFY(finishes(next));
        QCOMPARE(next.result(), PrintResult());
        QTRY_COMPARE(spooler->writes().size(), 2);
    }

    // Every worker is held by a job that overran its limit; a print queued behind them is
    // answered at its own limit and must not come out later, when a worker frees up.
    void aJobAnsweredBeforeItStartsIsDropped() {
        QVERIFY(spoolerPool().waitForDone(10'000)); // no worker still busy from another test
        auto spooler = std::make_shared<FakeSpooler>();
        // Starts with no permits, so each write blocks its worker until the release further down.
        QSemaphore gate;
        spooler->gate = &gate;
        const Printers printers(spooler, systemBluetooth(), 300ms);
        const int workers = spoolerPool().maxThreadCount();
        QList<QFuture<PrintResult>> stuck;
        for (int i = 0; i < workers; ++i)
            stuck << printers.sendToPrinter(installed("Counter"), "stuck");
        // The late print may be sent only once each worker is inside a write. Sent sooner, it
        // could find a free worker and start.
        QTRY_COMPARE(spooler->writes().size(), workers);

        // No worker is free, so this job can only wait in the queue, and its limit runs out there.
        const auto queued = printers.sendToPrinter(installed("Counter"), "late");
        QVERIFY(finishes(queued));
        QCOMPARE(queued.result(), PrintResult(didNotAnswer));
        for (const auto& answer : stuck) {
            QVERIFY(finishes(answer));
            QCOMPARE(answer.result(), PrintResult(didNotAnswer));
        }

        gate.release(workers + 1); // enough for the late job too, were it to run
        // Waits for the queue to empty as well as for running jobs, so the late job has had its
        // turn before the counts are checked.
        QVERIFY(spoolerPool().waitForDone(10'000));
        // With 4 workers there are 5 permits, and still only 4 writes: the late job was taken from
        // the queue and ended without printing.
        QCOMPARE(spooler->writes().size(), workers);
        QCOMPARE(spooler->checked().size(), workers); // not even its status check ran
        for (const auto& write : spooler->writes())
            QCOMPARE(write.second, QByteArray("stuck"));

        // With the workers free again, the next print goes out as usual.
        spooler->gate = nullptr;
        const auto next = printers.sendToPrinter(installed("Counter"), "next");
        QVERIFY(finishes(next));
        QCOMPARE(next.result(), PrintResult());
        // The write is recorded before its answer is given, so once next has finished it is the
        // last entry.
        QCOMPARE(spooler->writes().last().second, QByteArray("next"));
    }

    void bluetoothOnTheDesktop() {
        const Printers printers(std::make_shared<FakeSpooler>(), systemBluetooth(), 5s);
        const auto answer = printers.sendToPrinter(bluetooth("00:11:22:33:44:55"), "x");
        QVERIFY(finishes(answer));
        QCOMPARE(answer.result(), PrintResult("Bluetooth printing works on Android phones only"));
        // This is the member of Printers that gives access to the Bluetooth side, not the helper
        // above that builds a config.
        const auto list = printers.bluetooth().listBluetoothPrinters();
        QVERIFY(finishes(list));
        QVERIFY(list.result().isEmpty());
    }

    // The limit covers Bluetooth writes too, and the address is trimmed before it is passed on.
    void bluetoothWriteStopsAtTheLimit() {
        auto bt = std::make_shared<SilentBluetooth>();
        const Printers printers(std::make_shared<FakeSpooler>(), bt, 200ms);
        const auto answer = printers.sendToPrinter(bluetooth(" 00:11:22:33:44:55 "), "x");
        QVERIFY(finishes(answer));
        QCOMPARE(answer.result(), PrintResult(didNotAnswer));
        QCOMPARE(bt->macs, QStringList{"00:11:22:33:44:55"});
    }

    void printerStatusBits_data() {
        QTest::addColumn<quint32>("status");
        QTest::addColumn<QString>("problem"); // empty: none
        // The u suffix matters: the column is quint32, and QtTest rejects a row value of another
        // type. The combined values need parentheses because << binds tighter than |.
        QTest::newRow("ready") << 0u << "";
        QTest::newRow("offline") << 0x80u << "is offline";
        QTest::newRow("not available") << 0x1000u << "is not available";
        QTest::newRow("out of paper") << 0x10u << "is out of paper";
        QTest::newRow("paper jam") << 0x8u << "has a paper jam";
        QTest::newRow("error") << 0x2u << "is in an error state";
        // One problem is reported even when several bits are set. 0x80 | 0x10 = 0x90 reads as
        // offline; the rows below put not available and out of paper before a jam, and a jam
        // before the general error.
        QTest::newRow("offline and out of paper") << (0x80u | 0x10u) << "is offline";
        QTest::newRow("not available and jammed") << (0x1000u | 0x8u) << "is not available";
        QTest::newRow("out of paper and jammed") << (0x10u | 0x8u) << "is out of paper";
        QTest::newRow("jammed and in error") << (0x8u | 0x2u) << "has a paper jam";
        // Being paused or busy printing is no problem, so such a printer still gets its job.
        QTest::newRow("paused only") << 0x1u << "";
        QTest::newRow("printing") << 0x400u << "";
    }
    void printerStatusBits() {
        QFETCH(quint32, status);
        QFETCH(QString, problem);
        QCOMPARE(problemFromPrinterStatus(status).value_or(QString()), problem);
    }

    void problemMessage() {
        // Names may contain place markers such as %1 and must come out as typed. Filling "%1:%2"
        // with chained arg() calls would turn the host "%2" below into "9100:9100".
        QCOMPARE(printmsg::printerProblem("Counter %1", "is offline"),
                 "The printer \"Counter %1\" is offline. Switch it on, check the connection, "
                 "then print again from Reports.");
        QCOMPARE(printmsg::cannotOpen("Kitchen"),
                 "Cannot open printer \"Kitchen\". Check the name and that it is installed.");
        QCOMPARE(printmsg::couldNotReach("%2", 9100), "Could not reach printer %2:9100");
    }

    void namesFromTheListingProcess_data() {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("nothing") << QByteArray() << QStringList();
        QTest::newRow("line feeds")
            << QByteArray("Kitchen\nCounter\n") << QStringList{"Kitchen", "Counter"};
        QTest::newRow("carriage returns")
            << QByteArray("EPSON TM-T82 Receipt\r\nMicrosoft Print to PDF\r\n")
            << QStringList{"EPSON TM-T82 Receipt", "Microsoft Print to PDF"};
        // Lines are trimmed and empty ones dropped, and the last name counts even without a line
        // end.
        QTest::newRow("blank lines and spaces")
            << QByteArray("\r\n  Kitchen  \n\n \t \r\nBar") << QStringList{"Kitchen", "Bar"};
    }
    void namesFromTheListingProcess() {
        QFETCH(QByteArray, output);
        QFETCH(QStringList, names);
        QCOMPARE(printerNamesFromOutput(output), names);
    }

    void listingTakesTheFastListWhenItHasNames() {
        auto spooler = std::make_shared<FakeSpooler>();
        spooler->fast = QStringList{"Kitchen", "Counter"};
        spooler->program = QStringLiteral("/bin/sh");
        // The process would answer "Other", so that name in the result would show that the fast
        // list had been passed over.
        spooler->arguments = QStringList{"-c", "echo Other"};
        const auto names = spooler->installedPrinters();
        QVERIFY(finishes(names));
        QCOMPARE(names.result(), (QStringList{"Kitchen", "Counter"}));
    }

    // An empty fast list and one that throws must both lead to the process.
    void listingFallsBackToTheProcess_data() {
        QTest::addColumn<bool>("fastThrows");
        QTest::newRow("fast list empty") << false;
        QTest::newRow("fast list failed") << true;
    }
    void listingFallsBackToTheProcess() {
        QFETCH(bool, fastThrows);
        auto spooler = std::make_shared<FakeSpooler>();
        spooler->fastThrows = fastThrows;
        spooler->program = QStringLiteral("/bin/sh");
        // The doubled backslashes leave \r and \n for the shell's printf to expand, so the process
        // itself writes the carriage returns.
        spooler->arguments = QStringList{"-c", "printf 'Kitchen\\r\\n\\r\\n  Counter \\n'"};
        const auto names = spooler->installedPrinters();
        QVERIFY(finishes(names));
        QCOMPARE(names.result(), (QStringList{"Kitchen", "Counter"}));
        // The fast list is asked once and not tried again after it fails.
        QCOMPARE(spooler->fastCalls.load(), 1);
    }

    void listingProcessFailures_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        // The name is printed before the exit code of 3, so the output of a failed process must be
        // discarded and not used in part.
        QTest::newRow("exits with an error")
            << "/bin/sh" << QStringList{"-c", "echo Kitchen; exit 3"};
        QTest::newRow("cannot start") << "/nonexistent/lister" << QStringList();
        QTest::newRow("overruns the limit") << "/bin/sh" << QStringList{"-c", "sleep 20"};
        QTest::newRow("no program") << "" << QStringList();
    }
    void listingProcessFailures() {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        // The argument goes through the inherited Spooler constructor and shortens the listing
        // limit to 300 ms.
        auto spooler = std::make_shared<FakeSpooler>(300ms);
        spooler->program = program;
        spooler->arguments = arguments;
        QElapsedTimer clock;
        clock.start();
        const auto names = spooler->installedPrinters();
        QVERIFY(finishes(names));
        QCOMPARE(names.result(), QStringList());
        // Far below the 20 s of the sleep, so the overrunning process did not hold up the answer.
        QVERIFY(clock.elapsed() < 3000);
    }

    // Checks the constant alone, so no test has to wait that long.
    void theListingLimitIsFifteenSeconds() { QCOMPARE(Spooler::listLimit, 15s); }

    // The status check reports nothing, so in the usual order of check and write it is printRaw
    // that gives the user the message.
    void phonesHaveNoSpooler() {
        auto spooler = std::make_shared<NoSpooler>();
        QCOMPARE(spooler->printRaw("Counter", "x"), PrintResult(printmsg::cannotOpen("Counter")));
        QCOMPARE(spooler->reportedProblem("Counter"), PrintResult());
        const auto names = spooler->installedPrinters();
        QVERIFY(finishes(names));
        QCOMPARE(names.result(), QStringList());
    }
};

// A QCoreApplication is enough here: it provides the event loop for timers and futures without a
// display.
QTEST_GUILESS_MAIN(TestPrinters)
#include "tst_printers.moc"

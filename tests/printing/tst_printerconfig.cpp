/*
 * Checks how stored key and value settings become a PrinterConfig, and what the test print answers
 * for that configuration. Text entries such as "kot_port=9101" are split into Settings. The
 * parsing test hands these straight to PrinterConfig::fromSettings, while the others save them
 * through Loaded into a test database and read them back through the application state. The print
 * tests wait for the answer to finish before they compare its result, and one also compares the
 * bytes that reach a local TestPrinter.
 */
#include "printing/printers.h"
#include "printing/printtest.h"
#include "printing/slips.h"
#include "state/appstate.h"
#include "state/printerconfig.h"
#include "support/testcounter.h"
#include "support/testprinter.h"

#include <QtTest>

using namespace std::chrono_literals;

namespace {
// "key=value" entries as settings.
Settings settingsOf(const QStringList& entries) {
    Settings s;
    // Only the first "=" splits, so a value may contain more of them. Spaces are kept, and
    // "kot_port=" gives the key an empty value, which is a different case from a key that is
    // absent.
    for (const QString& e : entries)
        s.insert(e.section(QLatin1Char('='), 0, 0), e.section(QLatin1Char('='), 1));
    return s;
}

// An application state whose database holds the given entries. The callback captures its own copy
// of the list because it is handed to the base class, which is constructed first.
struct Loaded : TestCounter {
    explicit Loaded(const QStringList& entries)
        : TestCounter([entries](Db& db) {
              const Settings s = settingsOf(entries);
              for (auto it = s.begin(); it != s.end(); ++it)
                  db.saveSetting(it.key(), it.value());
          }) {}
};
} // namespace

// Qt Test runs a slot once for each row of the table that the slot of the same name plus _data
// fills.
class TestPrinterConfig : public QObject {
    Q_OBJECT

private slots:
    // Each row streams its values in the order of the columns below, and with their types. A value
    // of another type stops the run instead of failing one row.
    void readsTheSettings_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("usb");
        QTest::addColumn<QString>("btMac");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("isSet");
        QTest::addColumn<int>("characters");

        // The defaults: a network printer on port 9100 with 80 mm paper, not set because it has no
        // host.
        QTest::newRow("nothing stored") << "bill" << QStringList() << "net"
                                        << "" << 9100 << ""
                                        << "" << 80 << false << 48;
        QTest::newRow("network printer") << "bill"
                                         << QStringList{"bill_type=net", "bill_host=192.168.1.50",
                                                        "bill_port=9101", "bill_width=58"}
                                         << "net"
                                         << "192.168.1.50" << 9101 << ""
                                         << "" << 58 << true << 32;
        QTest::newRow("port not a number")
            << "kot" << QStringList{"kot_host=10.0.0.9", "kot_port=abc"} << "net"
            << "10.0.0.9" << 9100 << ""
            << "" << 80 << true << 48;
        // An empty value must fall back to 9100 just as an absent key or "abc" does.
        QTest::newRow("port empty")
            << "kot" << QStringList{"kot_host=10.0.0.9", "kot_port="} << "net"
            << "10.0.0.9" << 9100 << ""
            << "" << 80 << true << 48;
        QTest::newRow("width not a number")
            << "kot" << QStringList{"kot_host=10.0.0.9", "kot_width=abc"} << "net"
            << "10.0.0.9" << 9100 << ""
            << "" << 80 << true << 48;
        // The width is kept as stored. Of the widths tested, 58 gives 32 characters a line, while
        // 72 and 80 give 48.
        QTest::newRow("width of another size")
            << "kot" << QStringList{"kot_host=10.0.0.9", "kot_width=72"} << "net"
            << "10.0.0.9" << 9100 << ""
            << "" << 72 << true << 48;
        // The host keeps its spaces, yet it does not count as set.
        QTest::newRow("host of spaces only") << "bill" << QStringList{"bill_host=   "} << "net"
                                             << "   " << 9100 << ""
                                             << "" << 80 << false << 48;
        QTest::newRow("installed printer")
            << "bill" << QStringList{"bill_type=usb", "bill_usb=EPSON TM-T82", "bill_width=58"}
            << "usb"
            << "" << 9100 << "EPSON TM-T82"
            << "" << 58 << true << 32;
        // Only the field that belongs to the type decides whether the printer is set: the host is
        // filled in here, but the blank printer name leaves it unset.
        QTest::newRow("installed printer not chosen")
            << "bill" << QStringList{"bill_type=usb", "bill_host=10.0.0.9", "bill_usb= "} << "usb"
            << "10.0.0.9" << 9100 << " "
            << "" << 80 << false << 48;
        QTest::newRow("bluetooth printer")
            << "kot" << QStringList{"kot_type=bt", "kot_btmac=00:11:22:33:44:55"} << "bt"
            << "" << 9100 << ""
            << "00:11:22:33:44:55" << 80 << true << 48;
        // A Bluetooth name without an address is not enough.
        QTest::newRow("bluetooth printer not chosen")
            << "kot" << QStringList{"kot_type=bt", "kot_btname=Pocket"} << "bt"
            << "" << 9100 << ""
            << "" << 80 << false << 48;
        // The type stays "wifi" and is neither USB nor Bluetooth, so the host decides.
        QTest::newRow("unknown type is a network printer")
            << "kot" << QStringList{"kot_type=wifi", "kot_host=10.0.0.9"} << "wifi"
            << "10.0.0.9" << 9100 << ""
            << "" << 80 << true << 48;
        QTest::newRow("other printer's keys are not read")
            << "kot" << QStringList{"bill_host=10.0.0.9", "bill_type=usb", "bill_width=58"} << "net"
            << "" << 9100 << ""
            << "" << 80 << false << 48;
    }
    void readsTheSettings() {
        QFETCH(QString, prefix);
        QFETCH(QStringList, settings);
        QFETCH(QString, type);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, usb);
        QFETCH(QString, btMac);
        QFETCH(int, width);
        QFETCH(bool, isSet);
        QFETCH(int, characters);

        const PrinterConfig c = PrinterConfig::fromSettings(settingsOf(settings), prefix);
        QCOMPARE(c.type, type);
        QCOMPARE(c.host, host);
        QCOMPARE(c.port, port);
        QCOMPARE(c.usb, usb);
        QCOMPARE(c.btMac, btMac);
        QCOMPARE(c.width, width);
        QCOMPARE(c.isSet(), isSet);
        QCOMPARE(c.characters(), characters);
        // These two follow from the type, so they need no columns of their own.
        QCOMPARE(c.isUsb(), type == "usb");
        QCOMPARE(c.isBt(), type == "bt");
    }

    void readsTheApplicationState() {
        // Both printers are stored together with different values, so reading the wrong prefix
        // would show. Port 9200 also differs from the default.
        Loaded l({"kot_type=usb", "kot_usb=Kitchen", "bill_host=10.0.0.7", "bill_port=9200"});
        const PrinterConfig kot = kotPrinter(*l.state);
        QCOMPARE(kot.type, "usb");
        QCOMPARE(kot.usb, "Kitchen");
        const PrinterConfig bill = printerConfig(*l.state, "bill");
        QCOMPARE(bill.host, "10.0.0.7");
        QCOMPARE(bill.port, 9200);
    }

    void testPrintWithoutAPrinter_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QString>("message");
        QTest::newRow("network, no address")
            << "bill" << QStringList() << "Enter the printer IP address first";
        QTest::newRow("network, spaces for an address")
            << "kot" << QStringList{"kot_host=  "} << "Enter the printer IP address first";
        // An unknown type must get the network message, not the one about choosing a printer.
        QTest::newRow("unknown type, no address")
            << "kot" << QStringList{"kot_type=lan"} << "Enter the printer IP address first";
        QTest::newRow("installed printer not chosen")
            << "bill" << QStringList{"bill_type=usb", "bill_host=10.0.0.9"}
            << "Choose a printer first";
        QTest::newRow("bluetooth printer not chosen")
            << "kot" << QStringList{"kot_type=bt"} << "Choose a printer first";
    }
    void testPrintWithoutAPrinter() {
        QFETCH(QString, prefix);
        QFETCH(QStringList, settings);
        QFETCH(QString, message);
        Loaded l(settings);
        const Printers printers;
        // The state and the printers are declared before the answer, so they outlive it while the
        // test waits.
        const auto answer = printTest(*l.state, printers, prefix);
        QVERIFY(finishes(answer));
        QCOMPARE(answer.result(), PrintResult(message));
    }

    void testPageGoesToThePrinter_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("characters");
        QTest::newRow("kitchen, 58 mm") << "kot"
                                        << "58"
                                        << "KOT printer" << 32;
        QTest::newRow("counter, 80 mm") << "bill"
                                        << "80"
                                        << "Bill printer" << 48;
        // "abc" falls back to 80 mm, hence 48 characters.
        QTest::newRow("width not a number") << "bill"
                                            << "abc"
                                            << "Bill printer" << 48;
    }
    void testPageGoesToThePrinter() {
        QFETCH(QString, prefix);
        QFETCH(QString, width);
        QFETCH(QString, label);
        QFETCH(int, characters);
        TestPrinter printer;
        // The spaces around the address are deliberate: the job arrives only if they are trimmed
        // before connecting.
        Loaded l({prefix + "_host= 127.0.0.1 ", prefix + "_port=" + QString::number(printer.port()),
                  prefix + "_width=" + width});
        const Printers printers;
        const auto answer = printTest(*l.state, printers, prefix);
        QVERIFY(finishes(answer));
        QCOMPARE(answer.result(), PrintResult());
        // The answer can finish before the printer has taken in the whole job, so this retries for
        // a while. It also guards the access to the first job below.
        QTRY_COMPARE(printer.jobs.size(), 1);
        // The expected bytes come from the page builder itself, so this checks the label, the
        // width and the delivery, not the layout.
        QCOMPARE(printer.jobs[0], buildTestPage(label, characters));
    }

    void testPrintReportsTheConnection() {
        // The address is filled in, so the request gets past the check for a missing one and fails
        // on connecting. The message must name the configured host and port.
        const quint16 port = closedPort();
        Loaded l({"kot_host=127.0.0.1", "kot_port=" + QString::number(port)});
        const Printers printers;
        const auto answer = printTest(*l.state, printers, "kot");
        QVERIFY(finishes(answer));
        QCOMPARE(answer.result(),
                 PrintResult(QStringLiteral("Could not reach printer 127.0.0.1:%1").arg(port)));
    }

    void testPrintOnBluetoothFromTheDesktop() {
        // With an address stored, the answer cannot be "Choose a printer first". The expected text
        // holds for desktop runs only.
        Loaded l({"bill_type=bt", "bill_btmac=00:11:22:33:44:55"});
        const Printers printers;
        const auto answer = printTest(*l.state, printers, "bill");
        QVERIFY(finishes(answer));
        QCOMPARE(answer.result(), PrintResult("Bluetooth printing works on Android phones only"));
    }
};

// The test class is declared in this source file, so the moc output has to be included after it,
// or its meta-object code would be missing at link time.
QTEST_MAIN(TestPrinterConfig)
#include "tst_printerconfig.moc"

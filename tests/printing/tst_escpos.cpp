/*
 * Checks, byte for byte, the printer commands that EscPos collects in its bytes member, along with
 * the text cleaning, the two-column rows and the paper widths that go with them. A new EscPos
 * already holds ESC @, so the builder tests put raw::init in front and their tables give just what
 * follows it. The last two tests go the other way and check slipText(), which turns such bytes
 * back into readable entries. No state passes between the tests.
 */
#include "printing/escpos.h"
#include "printing/sliptext.h"
#include "rawbytes.h"

#include <QtTest>

namespace {
QByteArray spaces(int n) {
    return QByteArray(n, ' ');
}

// "align 2", "bold 1", "size 17", "feed 3", "cut", "text abc", "line abc", "line", "sep".
void run(EscPos& p, const QString& command) {
    // Everything after the first space is the argument, so "text Rs ₹5" keeps its inner space. The
    // word "line" with no space calls line() without an argument. A missing or bad number becomes
    // 0, as toInt() gives that on failure.
    const QString op = command.section(QLatin1Char(' '), 0, 0);
    const QString arg = command.section(QLatin1Char(' '), 1);
    if (op == QLatin1String("align"))
        p.align(arg.toInt());
    else if (op == QLatin1String("bold"))
        p.bold(arg.toInt() != 0);
    else if (op == QLatin1String("size"))
        p.size(arg.toInt());
    else if (op == QLatin1String("feed"))
        p.feed(arg.toInt());
    else if (op == QLatin1String("cut"))
        p.cut();
    else if (op == QLatin1String("text"))
        p.text(arg);
    else if (op == QLatin1String("line") && command.contains(QLatin1Char(' ')))
        p.line(arg);
    else if (op == QLatin1String("line"))
        p.line();
    else if (op == QLatin1String("sep"))
        p.sep();
    else
        QFAIL(qPrintable(QStringLiteral("unknown command ") + command));
}
} // namespace

class TestEscPos : public QObject {
    Q_OBJECT

private slots:
    void startsWithInitialise() {
        EscPos p(32);
        QCOMPARE(p.width, 32);
        QCOMPARE(p.bytes, raw::bytes({0x1B, 0x40}));
    }

    void commands_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("bytes"); // after ESC @
        QTest::newRow("align left") << 32 << "align 0" << raw::bytes({0x1B, 0x61, 0});
        QTest::newRow("align centre") << 32 << "align 1" << raw::bytes({0x1B, 0x61, 1});
        QTest::newRow("align right") << 32 << "align 2" << raw::bytes({0x1B, 0x61, 2});
        QTest::newRow("bold on") << 32 << "bold 1" << raw::bytes({0x1B, 0x45, 1});
        QTest::newRow("bold off") << 32 << "bold 0" << raw::bytes({0x1B, 0x45, 0});
        QTest::newRow("size normal") << 32 << "size 0" << raw::bytes({0x1D, 0x21, 0});
        QTest::newRow("size tall") << 32 << "size 1" << raw::bytes({0x1D, 0x21, 1});
        // 17 is 0x11: the high half doubles the width and the low half the height, so size 1 is
        // tall but not wide.
        QTest::newRow("size big") << 32 << "size 17" << raw::bytes({0x1D, 0x21, 0x11});
        QTest::newRow("feed 1") << 32 << "feed 1" << raw::bytes({0x1B, 0x64, 1});
        QTest::newRow("feed 3") << 32 << "feed 3" << raw::bytes({0x1B, 0x64, 3});
        // A parameter is one byte; out-of-range values are held to it, never wrapped.
        QTest::newRow("feed 300 held") << 32 << "feed 300" << raw::bytes({0x1B, 0x64, 255});
        // Wrapped to one byte, 300 would have become 44, and -1 would have become 255, a long run
        // of blank paper.
        QTest::newRow("feed -1 held") << 32 << "feed -1" << raw::bytes({0x1B, 0x64, 0});
        QTest::newRow("cut") << 32 << "cut" << raw::bytes({0x1D, 0x56, 0x42, 0x00});
        QTest::newRow("text") << 32 << "text Hello" << QByteArray("Hello");
        QTest::newRow("text cleaned") << 32 << QStringLiteral("text Rs ₹5") << QByteArray("Rs ?5");
        QTest::newRow("line") << 32 << "line Hello" << QByteArray("Hello\n");
        QTest::newRow("bare line") << 32 << "line" << QByteArray("\n");
        QTest::newRow("sep 58 mm") << 32 << "sep" << QByteArray(32, '-') + '\n';
        QTest::newRow("sep 80 mm") << 48 << "sep" << QByteArray(48, '-') + '\n';
    }
    void commands() {
        QFETCH(int, width);
        QFETCH(QString, command);
        QFETCH(QByteArray, bytes);
        EscPos p(width);
        run(p, command);
        QCOMPARE(p.bytes, raw::init + bytes);
    }

    void clean_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // Codes 32 to 126 pass, and each other character becomes one question mark, so a text
        // takes as many columns as it has characters. Tabs, line ends and control codes are among
        // those replaced, which keeps them from acting as printer commands.
        QTest::newRow("printable ASCII") << " !09AZaz~{}" << QByteArray(" !09AZaz~{}");
        QTest::newRow("empty") << "" << QByteArray();
        QTest::newRow("rupee sign") << QStringLiteral("₹120") << QByteArray("?120");
        QTest::newRow("accents") << QStringLiteral("Crème brûlée") << QByteArray("Cr?me br?l?e");
        QTest::newRow("emoji is one character")
            << QStringLiteral("Hot 🌶 dish") << QByteArray("Hot ? dish");
        QTest::newRow("tab and newline") << "a\tb\nc\rd" << QByteArray("a?b?c?d");
        QTest::newRow("delete") << QString(QChar(127)) << QByteArray("?");
        QTest::newRow("nul") << QString(QChar(0)) << QByteArray("?");
        QTest::newRow("non-breaking space") << QString(QChar(0xA0)) << QByteArray("?");
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + "x" << QByteArray("?x");
        QTest::newRow("Devanagari") << QStringLiteral("चाय") << QByteArray("???");
    }
    void clean() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        // The global scope has to be named, because this slot has the same name and hides the
        // function.
        QCOMPARE(::clean(text), bytes);
    }

    void row_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QByteArray>("bytes"); // after ESC @
        const QByteArray toRight = raw::alignRight;
        const QByteArray toLeft = raw::alignLeft;
        // A row is padded to the full width: 8 + 17 + 7 = 32 here. When both texts do not fit, the
        // left one is cut and the right one stays whole, with one space between them.
        QTest::newRow("fills the line exactly")
            << 32 << "Subtotal"
            << "1250.00" << QByteArray("Subtotal") + spaces(17) + "1250.00\n";
        QTest::newRow("long left is cut")
            << 32 << "Paneer Butter Masala Special x2"
            << "560.00" << QByteArray("Paneer Butter Masala Spec 560.00\n");
        // The left text has 32 - 6 - 1 = 25 characters of room: 25 letters stay whole, and in the
        // next row the last of 26 is lost.
        QTest::newRow("left one short of the room fits")
            << 32 << "ABCDEFGHIJKLMNOPQRSTUVWXY"
            << "560.00" << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXY 560.00\n");
        QTest::newRow("left as long as the room loses one")
            << 32 << "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
            << "560.00" << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXY 560.00\n");
        // 32 - 30 - 1 leaves one character for the left text. From 31 on nothing would be left, so
        // the right text gets its own line, placed by the alignment command instead of spaces, and
        // the left text is no longer cut. The alignment is then set to left, whatever it was
        // before the call.
        QTest::newRow("right of 30 leaves one character and a space")
            << 32 << "Tea" << QString(30, QLatin1Char('r'))
            << QByteArray("T ") + QByteArray(30, 'r') + '\n';
        QTest::newRow("right of 31 moves to its own line")
            << 32 << "Note" << QString(31, QLatin1Char('r'))
            << QByteArray("Note\n") + toRight + QByteArray(31, 'r') + '\n' + toLeft;
        QTest::newRow("right wider than the line")
            << 32 << "Note" << QString(40, QLatin1Char('r'))
            << QByteArray("Note\n") + toRight + QByteArray(40, 'r') + '\n' + toLeft;
        QTest::newRow("own line keeps a long left whole")
            << 32 << QString(40, QLatin1Char('l')) << QString(32, QLatin1Char('r'))
            << QByteArray(40, 'l') + '\n' + toRight + QByteArray(32, 'r') + '\n' + toLeft;
        QTest::newRow("empty left") << 32 << ""
                                    << "12.00" << spaces(27) + "12.00\n";
        QTest::newRow("empty right") << 32 << "Left"
                                     << "" << QByteArray("Left") + spaces(28) + '\n';
        QTest::newRow("rupee sign counts as one")
            << 32 << QStringLiteral("Chai ₹10 x2") << "20.00"
            << QByteArray("Chai ?10 x2") + spaces(16) + "20.00\n";
        QTest::newRow("emoji counts as one") << 32 << QStringLiteral("Tea 🍵 x1") << "10.00"
                                             << QByteArray("Tea ? x1") + spaces(19) + "10.00\n";
        // The emoji is two UTF-16 units but one printed mark. It takes the 25th and last place
        // after 24 letters, so only the Z is dropped.
        QTest::newRow("cut keeps an emoji whole")
            << 32 << QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX🍵Z") << "560.00"
            << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWX? 560.00\n");
        QTest::newRow("non-ASCII right") << 32 << "Paid by" << QStringLiteral("Carté")
                                         << QByteArray("Paid by") + spaces(20) + "Cart?\n";
        QTest::newRow("80 mm") << 48 << "Subtotal"
                               << "1250.00" << QByteArray("Subtotal") + spaces(33) + "1250.00\n";
        QTest::newRow("80 mm right of 47 moves")
            << 48 << "x" << QString(47, QLatin1Char('r'))
            << QByteArray("x\n") + toRight + QByteArray(47, 'r') + '\n' + toLeft;
    }
    void row() {
        QFETCH(int, width);
        QFETCH(QString, left);
        QFETCH(QString, right);
        QFETCH(QByteArray, bytes);
        EscPos p(width);
        p.row(left, right);
        QCOMPARE(p.bytes, raw::init + bytes);
    }

    void qr_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QByteArray>("store"); // the store command and the data
        // The length counts the three bytes 49, 80 and 48 as well as the data: 3 + 3 = 6 for ABC.
        QTest::newRow("short") << "ABC" << raw::bytes({29, 40, 107, 6, 0, 49, 80, 48}) + "ABC";
        // Counted after cleaning, this is 3 + 2 = 5. The rupee sign alone is three bytes in UTF-8,
        // so a length taken from the uncleaned bytes would not match what is sent.
        QTest::newRow("cleaned before counting")
            << QStringLiteral("₹5") << raw::bytes({29, 40, 107, 5, 0, 49, 80, 48}) + "?5";
        // The length goes low byte first: 303 = 1 * 256 + 47.
        QTest::newRow("length over 255")
            << QString(300, QLatin1Char('a'))
            << raw::bytes({29, 40, 107, 47, 1, 49, 80, 48}) + QByteArray(300, 'a');
        // The two-byte length cannot count more; longer data would run into the next command.
        QTest::newRow("longest the length can state")
            << QString(70000, QLatin1Char('a'))
            << raw::bytes({29, 40, 107, 255, 255, 49, 80, 48}) + QByteArray(65532, 'a');
    }
    void qr() {
        QFETCH(QString, data);
        QFETCH(QByteArray, store);
        EscPos p(32);
        p.qr(data);
        // The settings go before the data, and the print command comes last because it prints what
        // has been stored.
        QCOMPARE(p.bytes,
                 raw::init + raw::qrModel2 + raw::qrModule6 + raw::qrLevelM + store + raw::qrPrint);
    }

    void chainsInOrder() {
        EscPos p(32);
        p.align(1).bold(true).line("A").bold(false).feed(1).cut();
        QCOMPARE(p.bytes, raw::init + raw::alignCentre + raw::boldOn + "A\n" + raw::boldOff +
                              raw::feed(1) + raw::cut);
    }

    void widths_data() {
        QTest::addColumn<int>("paperMm");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("logoDots");
        // 58 is the one paper here that gives 32 characters; the others, 0 for unset included, are
        // treated like 80 mm.
        QTest::newRow("58 mm") << 58 << 32 << 230;
        QTest::newRow("80 mm") << 80 << 48 << 346;
        QTest::newRow("any other paper") << 76 << 48 << 346;
        QTest::newRow("unset paper") << 0 << 48 << 346;
    }
    void widths() {
        QFETCH(int, paperMm);
        QFETCH(int, width);
        QFETCH(int, logoDots);
        QCOMPARE(lineWidthForPaper(paperMm), width);
        QCOMPARE(logoDotsForWidth(width), logoDots);
    }

    void slipTextReadsTheCommands() {
        // Alignment, bold and size stay in force until changed, so the tail after the cut is still
        // right aligned and bold. The feed ends the open line "ab" and gets an entry of its own.
        const QByteArray bytes =
            raw::init + raw::alignCentre + raw::boldOn + raw::sizeBig + "HELLO\n" +
            raw::sizeNormal + raw::boldOff + raw::alignLeft + "a  \n" + raw::sizeTall + "tall\n" +
            raw::sizeNormal + "ab" + raw::feed(2) + raw::qrModel2 + raw::qrModule6 + raw::qrLevelM +
            raw::bytes({29, 40, 107, 5, 0, 49, 80, 48}) + "AB" + raw::qrPrint +
            raw::bytes({29, 118, 48, 0, 2, 0, 1, 0, 0xFF, 0xC0}) + "x" + raw::boldOn + "y" +
            raw::bytes({1}) + "\n" + raw::alignRight + "\n" + raw::cut + "tail";
        // A text entry gives the alignment, bold, width by height and text. The first three are
        // those at the start of the line, and {B+} marks a change in the middle of it. The image
        // has 2 bytes per row, hence 2 * 8 = 16 dots. The tail is marked because the data stops
        // with its line still open.
        const QStringList expected{
            "[INIT]",         "C B 2x2 |HELLO|", "L - 1x1 |a  |",
            "L - 1x2 |tall|", "L - 1x1 |ab|",    "[FEED 2]",
            "[QR: AB]",       "[IMAGE 16x1]",    "L - 1x1 |x{B+}y<01>|",
            "R B 1x1 ||",     "[CUT]",           "R B 1x1 |tail| (no line end)",
        };
        QCOMPARE(slipText(bytes), expected);
    }

    void slipTextSurvivesCutShortCommands() {
        // The header promises 2 * 9 = 18 bytes of picture and one is there; the stated size is
        // reported all the same.
        QCOMPARE(slipText(raw::bytes({29, 118, 48, 0, 2, 0, 9, 0, 0xFF})),
                 QStringList{"[IMAGE 16x9, cut short]"});
        QCOMPARE(slipText(raw::bytes({27})), QStringList{"L - 1x1 |<1B>| (no line end)"});
        // The length says 9 bytes but one follows, so this is not taken as a command: its bytes
        // are shown as text, those that do not print in hex.
        QCOMPARE(slipText(raw::bytes({29, 40, 107, 9, 0, 49})),
                 QStringList{"L - 1x1 |<1D>(k<09><00>1| (no line end)"});
    }
};

QTEST_APPLESS_MAIN(TestEscPos)
#include "tst_escpos.moc"

#include "printing/fixtures.h"
#include "printing/slips.h"
#include "support/appwindow.h"
#include "support/testcounter.h"
#include "ui/components/qrcode.h"
#include "ui/order/receiptcontroller.h"

#include <memory>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <qrencode.h>
#include <QStandardPaths>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(KelvoraPlugin)

namespace {
// The data the bill slip stores for its QR symbol: the bytes after the store command
// GS ( k pL pH 49 80 48, pL + 256 pH of them counting the three function bytes.
QByteArray slipQrData(const QByteArray& slip) {
    for (qsizetype i = slip.indexOf("\x1d(k"); i >= 0; i = slip.indexOf("\x1d(k", i + 1)) {
        if (slip.mid(i + 5, 3) != "1P0")
            continue;
        const int length = static_cast<unsigned char>(slip[i + 3]) +
                           256 * static_cast<unsigned char>(slip[i + 4]) - 3;
        return slip.mid(i + 8, length);
    }
    return {};
}

// The symbol as libqrencode itself makes it, for comparing the item's modules with.
QrMatrix encodedDirectly(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    QRcode* code = QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    QrMatrix m;
    if (!code)
        return m;
    m.size = code->width;
    for (int i = 0; i < code->width * code->width; ++i)
        m.dark.push_back(code->data[i] & 1);
    QRcode_free(code);
    return m;
}

// What zbarimg reads from an image: the texts of the symbols it finds, one a line.
QString decoded(const QImage& image) {
    const QString zbarimg = QStandardPaths::findExecutable("zbarimg");
    if (zbarimg.isEmpty())
        return "<zbarimg is missing: run scripts/install-deps.sh>";
    QTemporaryDir dir;
    const QString path = dir.filePath("code.png");
    if (!image.save(path))
        return "<cannot write " + path + ">";
    QProcess p;
    p.start(zbarimg, {"--quiet", "--raw", path});
    if (!p.waitForFinished(30000))
        return "<zbarimg did not finish>";
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The item painted into an image of its size times the ratio, as the scene graph paints it.
QImage painted(QrCodeItem& item, qreal ratio) {
    QImage image(QSize(qRound(item.width() * ratio), qRound(item.height() * ratio)),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::red); // anything left unpainted shows
    QPainter p(&image);
    item.paint(&p);
    p.end();
    return image;
}

// A counter whose business has a UPI id, with one saved bill.
// Stores a bill of 210 paid so at table 4 and answers its id.
qint64 savedBill(Db& db, const QString& mode) {
    db.saveBill({}, {{"Veg Burger", 2, 100, 5}}, mode, "", "Anil", 0, 4,
                Totals{200, 10, 0, 0, 0, 210, 2});
    return db.rows("SELECT MAX(id) AS id FROM bills")[0]["id"].toLongLong();
}

struct Counter : TestCounter {
    // The stored bill's id.
    qint64 saved(const QString& mode) { return savedBill(*store.db, mode); }
};

QStringList rowTexts(const QVariantList& rows) {
    QStringList out;
    for (const QVariant& v : rows)
        out << v.toMap()["kind"].toString() + ":" + v.toMap()["left"].toString();
    return out;
}
} // namespace

class TestReceiptQr : public QObject {
    Q_OBJECT

private slots:
    void linkOnlyForUpiWithAnId_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("upi");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("shown"); // the card's row between TOTAL and the divider
        const QString plain = "upi://pay?pa=kelvora@okaxis&pn=Kelvora%20Cafe&am=718&cu=INR";
        QTest::newRow("UPI with an id") << "UPI"
                                        << "Kelvora Cafe"
                                        << "kelvora@okaxis" << plain << "upiqr:" + plain;
        QTest::newRow("name and id encoded as on the slip")
            << "UPI" << QStringLiteral("Café ₹ & Co") << "cafe@upi&am=1"
            << "upi://pay?pa=cafe@upi%26am%3D1&pn=Caf%C3%A9%20%E2%82%B9%20%26%20Co&am=718&cu=INR"
            << "upiqr:upi://pay?pa=cafe@upi%26am%3D1&pn=Caf%C3%A9%20%E2%82%B9%20%26%20Co&am=718&"
               "cu=INR";
        QTest::newRow("UPI without an id") << "UPI"
                                           << "Kelvora Cafe"
                                           << ""
                                           << ""
                                           << "qr:[ UPI QR ]";
        QTest::newRow("cash") << "Cash"
                              << "Kelvora Cafe"
                              << "kelvora@okaxis"
                              << ""
                              << "";
        QTest::newRow("mode must match exactly") << "upi"
                                                 << "Kelvora Cafe"
                                                 << "kelvora@okaxis"
                                                 << ""
                                                 << "";
    }
    void linkOnlyForUpiWithAnId() {
        QFETCH(QString, mode);
        QFETCH(QString, name);
        QFETCH(QString, upi);
        QFETCH(QString, link);
        QFETCH(QString, shown);
        Counter c;
        c.state->setSetting("biz_name", name);
        c.state->setSetting("biz_upi", upi);
        BillRecord bill = fixture::upiBill();
        bill.mode = mode;
        ReceiptController r;
        r.setProperty("state", QVariant::fromValue(c.state.get()));
        r.setBill(bill);
        QCOMPARE(r.property("upiLink").toString(), link);
        // Exactly the bytes the printed bill stores for its code.
        const QByteArray slip = buildBill(bill, Business::fromSettings(c.state->settings()), 32);
        QCOMPARE(QString::fromLatin1(slipQrData(slip)), link);

        const QStringList rows = rowTexts(r.rows());
        const qsizetype total = rows.indexOf("total:TOTAL");
        QVERIFY(total > 0);
        QStringList after = rows.mid(total + 1);
        QCOMPARE(after.takeLast(), "text:Thank you. Visit again.");
        QCOMPARE(after.takeLast(), "divider:");
        if (link.isEmpty())
            QCOMPARE(after, shown.isEmpty() ? QStringList{} : QStringList{shown});
        else
            QCOMPARE(after, (QStringList{shown, "text:Scan to pay"}));
    }

    // A link too long for any QR code keeps the placeholder rather than an empty square.
    void linkTooLongForACodeKeepsThePlaceholder() {
        Counter c;
        c.state->setSetting("biz_name", QString(3000, 'a'));
        c.state->setSetting("biz_upi", "kelvora@okaxis");
        ReceiptController r;
        r.setProperty("state", QVariant::fromValue(c.state.get()));
        r.setBill(fixture::upiBill());
        QVERIFY(upiPaymentLink(fixture::upiBill(), Business::fromSettings(c.state->settings())));
        QCOMPARE(r.property("upiLink").toString(), "");
        QVERIFY(rowTexts(r.rows()).contains("qr:[ UPI QR ]"));
    }

    void itemModulesAreTheEncoders_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("size");
        QTest::newRow("slip link")
            << "upi://pay?pa=kelvora@okaxis&pn=Kelvora%20Cafe&am=718&cu=INR" << 33; // version 4
        QTest::newRow("short") << "upi://pay?pa=a@b&pn=X&am=1&cu=INR" << 29;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("too long for any code") << QString(3000, 'a') << 0;
    }
    void itemModulesAreTheEncoders() {
        QFETCH(QString, text);
        QFETCH(int, size);
        QrCodeItem item;
        QSignalSpy changed(&item, &QrCodeItem::textChanged);
        item.setText(text);
        QCOMPARE(changed.size(), text.isEmpty() ? 0 : 1);
        QCOMPARE(item.matrix().size, size);
        QVERIFY(item.matrix() == encodedDirectly(text));
        // Four pixels a module with the quiet zone, unless there is nothing to draw.
        QCOMPARE(item.implicitWidth(), size == 0 ? 0.0 : (size + 8) * 4.0);
        QCOMPARE(item.implicitHeight(), item.implicitWidth());
    }

    // Every module is a square of whole pixels, black or white, inside a white quiet zone of at
    // least four modules, and the picture reads back as the link.
    void paintedCodeIsCrispAndDecodes_data() {
        QTest::addColumn<qreal>("side");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<int>("module");
        QTest::newRow("implicit size") << 164.0 << 1.0 << 4;
        QTest::newRow("between sizes") << 190.0 << 1.0 << 4; // 190 / 41 = 4.6
        QTest::newRow("high density") << 164.0 << 2.0 << 8;
        QTest::newRow("fractional density") << 164.0 << 1.5 << 6;
        QTest::newRow("large") << 400.0 << 1.0 << 9;
    }
    void paintedCodeIsCrispAndDecodes() {
        QFETCH(qreal, side);
        QFETCH(qreal, ratio);
        QFETCH(int, module);
        const QString link = "upi://pay?pa=kelvora@okaxis&pn=Kelvora%20Cafe&am=718&cu=INR";
        QrCodeItem item;
        item.setText(link);
        item.setSize(QSizeF(side, side));
        QCOMPARE(item.modulePixels(ratio), module);
        const QImage image = painted(item, ratio);
        const QrMatrix& m = item.matrix();
        const int symbol = m.size * module;
        const int origin = (image.width() - symbol) / 2;
        QVERIFY(origin >= QrCodeItem::quietZone * module);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const int mx = x - origin, my = y - origin;
                const bool inside = mx >= 0 && my >= 0 && mx < symbol && my < symbol;
                const bool dark = inside && m.isDark(mx / module, my / module);
                const QRgb expected = dark ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
                if (image.pixel(x, y) != expected)
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3")
                                         .arg(x)
                                         .arg(y)
                                         .arg(image.pixel(x, y), 8, 16)));
            }
        }
        QCOMPARE(decoded(image), link);
    }

    void nothingDrawnWithoutACode() {
        QrCodeItem item;
        item.setSize(QSizeF(100, 100));
        QCOMPARE(item.modulePixels(1), 0);
        QImage image = painted(item, 1);
        QCOMPARE(image.pixel(50, 50), qRgb(255, 255, 255));
        item.setText("upi://pay?pa=a@b&pn=X&am=1&cu=INR");
        item.setSize(QSizeF(30, 30)); // under one pixel a module
        QCOMPARE(item.modulePixels(1), 0);
        image = painted(item, 1);
        QCOMPARE(image.pixel(15, 15), qRgb(255, 255, 255));
    }

    // The receipt sheet on screen shows the code in place of the placeholder, and a phone
    // camera could read it from the window.
    void sheetShowsTheCode() {
        AppWindow w([](AppState& s) {
            s.addStaff("Anil", Role::Admin, "1111");
            s.login("1111");
            s.setSetting("biz_name", "Kelvora Cafe");
            s.setSetting("biz_upi", "kelvora@okaxis");
        });
        QVERIFY(w.ready());
        w.resize(720, 1400);
        const qint64 upi = savedBill(*w.store.db, "UPI");
        const qint64 cash = savedBill(*w.store.db, "Cash");
        QVERIFY(w.call("showStoredReceipt", upi).toBool());
        QTest::qWait(400); // the sheet rises
        auto* receipt = qvariant_cast<ReceiptController*>(w.evalWindow("receipt.item.receipt"));
        QVERIFY(receipt);
        const QString link = "upi://pay?pa=kelvora@okaxis&pn=Kelvora%20Cafe&am=210&cu=INR";
        QQuickItem* code = w.find("upiQr");
        QVERIFY(code);
        QCOMPARE(code->property("text").toString(), link);
        QCOMPARE(code->width(), code->implicitWidth());
        w.shot("receipt-upi");
        const QImage shot = w.window->grabWindow();
        const QRectF area = code->mapRectToScene(QRectF(0, 0, code->width(), code->height()));
        QCOMPARE(decoded(shot.copy(area.toAlignedRect())), link);

        QVERIFY(receipt->showStoredBill(cash));
        QTest::qWait(50);
        QVERIFY(!w.find("upiQr"));
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }
};

QTEST_MAIN(TestReceiptQr)
#include "tst_receiptqr.moc"

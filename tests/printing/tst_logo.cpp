/*
 * Checks how a logo picture becomes printer dots and how a picture is reduced to a small PNG.
 * logoRaster() takes base64 text and a width in dots and returns a GS v 0 command; its stages,
 * from decoding and size to grey on white, error diffusion and bit packing, are tested through the
 * final bytes. shrinkLogoPng() takes picture bytes and returns a PNG of at most 24576 bytes. On
 * bad input the first gives an empty array and the second no value. The pictures are made in
 * memory, small enough in the dithering tests to work out each dot by hand.
 */
#include "fixtures.h"
#include "printing/escpos.h"
#include "printing/logo.h"

#include <optional>
#include <QRandomGenerator>
#include <QtTest>

namespace {
QString b64(const QImage& image) {
    return fixture::base64Png(image);
}

QImage filled(int w, int h, const QColor& colour) {
    QImage image(w, h, QImage::Format_RGBA8888);
    image.fill(colour);
    return image;
}

// One grey level per pixel, row by row.
QImage greys(int w, int h, std::initializer_list<int> levels) {
    // The list must hold w * h levels, as the iterator is stepped once per pixel and not compared
    // with the end. The grey weights add up to 1, so equal channels give a grey value that is the
    // level itself.
    QImage image(w, h, QImage::Format_RGB32);
    auto level = levels.begin();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, ++level)
            image.setPixel(x, y, qRgb(*level, *level, *level));
    return image;
}

QImage noise(int w, int h, QImage::Format format) {
    // The fixed seed gives the same picture on each run, so the PNG sizes held against the bound
    // do not vary by chance. Alpha starts at 32768, which keeps each pixel at least half opaque.
    QRandomGenerator random(20250305);
    QImage image(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelColor(x, y,
                                QColor::fromRgba64(random.bounded(65536), random.bounded(65536),
                                                   random.bounded(65536),
                                                   random.bounded(32768, 65536)));
    return image;
}

QByteArray rasterHeader(int bytesPerRow, int rows) {
    QByteArray h;
    // The width is counted in bytes and the height in dots, both low byte first: 600 rows are sent
    // as 88 and 2, since 2 * 256 + 88 = 600.
    for (int v : {29, 118, 48, 0, bytesPerRow % 256, bytesPerRow / 256, rows % 256, rows / 256})
        h.append(static_cast<char>(v));
    return h;
}

QByteArray data(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

int blackDots(const QByteArray& raster) {
    int count = 0;
    // Starts after the 8 header bytes. A set bit is a black dot, and the padding bits at the end
    // of a row have to be clear for the sum to be right.
    for (qsizetype i = 8; i < raster.size(); ++i)
        count += qPopulationCount(static_cast<quint8>(raster[i]));
    return count;
}

QImage pngImage(const QByteArray& png) {
    QImage image;
    // Read as PNG only: anything else leaves a null image, which fails the size comparisons.
    image.loadFromData(png, "PNG");
    return image;
}
} // namespace

class TestLogo : public QObject {
    Q_OBJECT

private slots:
    void fromBase64_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("decodes");
        QTest::addColumn<QByteArray>("bytes");
        // Decoding is strict: one wrong character spoils the whole text, where
        // QByteArray::fromBase64() by default would skip it and go on. Empty text gives no value
        // either, rather than an empty array.
        QTest::newRow("empty") << "" << false << QByteArray();
        QTest::newRow("valid") << "QUJD" << true << QByteArray("ABC");
        QTest::newRow("padded") << "QUI=" << true << QByteArray("AB");
        QTest::newRow("not the alphabet") << "QU*D" << false << QByteArray();
        QTest::newRow("a space") << "QU JD" << false << QByteArray();
        QTest::newRow("not Latin-1") << QStringLiteral("QU₹D") << false << QByteArray();
        QTest::newRow("text after the padding") << "QQ==QUJD" << false << QByteArray();
    }
    void fromBase64() {
        QFETCH(QString, text);
        QFETCH(bool, decodes);
        QFETCH(QByteArray, bytes);
        const std::optional<QByteArray> result = logoFromBase64(text);
        QCOMPARE(result.has_value(), decodes);
        if (decodes)
            QCOMPARE(*result, bytes);
    }

    void decode() {
        const QImage image = fixture::gradient(30, 20);
        QCOMPARE(kelvora::_decode(fixture::png(image))->size(), QSize(30, 20));
        QByteArray jpg;
        QBuffer buffer(&jpg);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buffer, "JPEG"));
        // JPEG does not keep exact pixels, so the size is what can be compared.
        QCOMPARE(kelvora::_decode(jpg)->size(), QSize(30, 20));
        QVERIFY(!kelvora::_decode(QByteArray("definitely not a picture")));
        QVERIFY(!kelvora::_decode(QByteArray()));
    }

    void unreadableLogoGivesNoRaster() {
        // One input for each step that can fail: no text, text that is not base64, and good base64
        // of bytes that are no picture.
        QVERIFY(logoRaster("", 346).isEmpty());
        QVERIFY(logoRaster("%%%", 346).isEmpty());
        QVERIFY(logoRaster(QString::fromLatin1(QByteArray("hello").toBase64()), 346).isEmpty());
    }

    void rasterSize_data() {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("maxDots");
        QTest::addColumn<int>("dotsWide");
        QTest::addColumn<int>("dotsHigh");
        // The width is the logo's own or maxDots, whichever is smaller, and the height follows in
        // proportion: 1000 x 100 at 346 dots gives 34.6, so 35 rows. Neither side drops below 1,
        // even with no room at all.
        QTest::newRow("small logo is not enlarged on 80 mm") << 100 << 50 << 346 << 100 << 50;
        // In proportion this would be 2000 * 346 / 400 = 1730 rows. The cap of 600 acts on the
        // height alone: the width stays at 346 and does not shrink with it.
        QTest::newRow("tall logo is held to 600 rows on 80 mm") << 400 << 2000 << 346 << 346 << 600;
        QTest::newRow("tall logo on 58 mm") << 400 << 2000 << 230 << 230 << 600;
        QTest::newRow("wide logo keeps its proportions") << 1000 << 100 << 346 << 346 << 35;
        QTest::newRow("exactly the widest") << 346 << 346 << 346 << 346 << 346;
        QTest::newRow("at least one row") << 2000 << 1 << 346 << 346 << 1;
        QTest::newRow("single pixel") << 1 << 1 << 230 << 1 << 1;
        QTest::newRow("height rounds half up") << 692 << 9 << 346 << 346 << 5;
        QTest::newRow("no room still prints a dot") << 50 << 50 << 0 << 1 << 1;
    }
    void rasterSize() {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(int, maxDots);
        QFETCH(int, dotsWide);
        QFETCH(int, dotsHigh);
        const QByteArray raster = logoRaster(b64(fixture::gradient(w, h)), maxDots);
        // Rows take whole bytes: 346 dots need (346 + 7) / 8 = 44 bytes, with 6 bits left over.
        const int bytesPerRow = (dotsWide + 7) / 8;
        QCOMPARE(raster.left(8), rasterHeader(bytesPerRow, dotsHigh));
        QCOMPARE(raster.size(), 8 + bytesPerRow * dotsHigh);
    }

    void rasterWidthsOfThePapers() {
        const QString tall = b64(fixture::gradient(400, 2000));
        QCOMPARE(logoRaster(tall, logoDotsForWidth(48)).left(8), rasterHeader(44, 600));
        QCOMPARE(logoRaster(tall, logoDotsForWidth(32)).left(8), rasterHeader(29, 600));
        QCOMPARE(logoRaster(b64(fixture::gradient(100, 50)), logoDotsForWidth(48)).left(8),
                 rasterHeader(13, 50));
    }

    // value = 255 - (255 - 255 L) * alpha with L = 0.299 R + 0.587 G + 0.114 B; black below 128.
    void greyOfOnePixel_data() {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<bool>("black");
        QTest::newRow("black") << QColor(0, 0, 0) << true;
        QTest::newRow("white") << QColor(255, 255, 255) << false;
        QTest::newRow("clear black is white") << QColor(0, 0, 0, 0) << false;
        // 255 - 255 * 128 / 255 = 127 is just black and alpha 127 gives 128, just white, so these
        // two rows hold the limit from both sides.
        QTest::newRow("black at alpha 128 is 127") << QColor(0, 0, 0, 128) << true;
        QTest::newRow("black at alpha 127 is 128") << QColor(0, 0, 0, 127) << false;
        QTest::newRow("red is 76") << QColor(255, 0, 0) << true;
        QTest::newRow("green is 150") << QColor(0, 255, 0) << false;
        QTest::newRow("blue is 29") << QColor(0, 0, 255) << true;
        QTest::newRow("grey 127") << QColor(127, 127, 127) << true;
        QTest::newRow("grey 129") << QColor(129, 129, 129) << false;
        QTest::newRow("half clear green is 202") << QColor(0, 255, 0, 128) << false;
        QTest::newRow("red and green is 226") << QColor(255, 255, 0) << false;
        QTest::newRow("red and blue is 105") << QColor(255, 0, 255) << true;
    }
    void greyOfOnePixel() {
        QFETCH(QColor, colour);
        QFETCH(bool, black);
        // A single pixel is the top bit of one byte, 0x80. It has no neighbours to take or pass on
        // an error, so the limit alone decides.
        QCOMPARE(logoRaster(b64(filled(1, 1, colour)), 346),
                 rasterHeader(1, 1) + data({black ? 0x80 : 0x00}));
    }

    // A 16-bit grey of 32832 is 127.75: black. Cut to 8 bits first it would be 128, white.
    void sixteenBitChannelsKeepTheirDepth() {
        QImage deep(1, 1, QImage::Format_RGBA64);
        deep.setPixelColor(0, 0, QColor::fromRgba64(32832, 32832, 32832, 65535));
        const QByteArray png = fixture::png(deep);
        // Makes sure that the saved picture still has 4 * 16 = 64 bits per pixel; with 8 bits per
        // channel the test below would prove nothing about depth.
        QVERIFY(pngImage(png).depth() == 64);
        QCOMPARE(logoRaster(QString::fromLatin1(png.toBase64()), 346),
                 rasterHeader(1, 1) + data({0x80}));
    }

    // The error is the value less the 0 or 255 chosen for it. It goes 7/16 to the right, 3/16 to
    // the lower left, 5/16 below and 1/16 to the lower right, and shares that fall outside the
    // picture are dropped. So a black dot at 100 adds 100 * 7 / 16 = 43.75 to its right neighbour.
    // No picture here is wider than 8, so each row is one byte.
    void floydSteinberg_data() {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QByteArray>("rows");
        // 100 -> black, error 100: right 143.75, below 131.25, lower right 106.25.
        // 143.75 -> white, error -111.25: lower left 110.39, below 71.48.
        // 110.39 -> black, error 110.39: right 119.78 -> black.
        QTest::newRow("2x2 grey 100") << greys(2, 2, {100, 100, 100, 100}) << data({0x80, 0xC0});
        // 160 white (-95); 118.44 black (+118.44); 211.82 white (-43.18); 141.11 white.
        QTest::newRow("4x1 grey 160") << greys(4, 1, {160, 160, 160, 160}) << data({0x40});
        // Row 0: 200 white (-55); 35.94 black; 115.72 black (no right neighbour).
        // Row 1: 130 - 17.19 + 6.74 = 119.55 black; 130 - 3.44 + 11.23 + 21.70 + 52.30 = 211.79
        // white; 130 + 2.25 + 36.16 - 19.34 = 149.07 white.
        QTest::newRow("3x2 mixed")
            << greys(3, 2, {200, 60, 100, 130, 130, 130}) << data({0x60, 0x80});
        // Pure black and white carry no error.
        QTest::newRow("stripes") << greys(8, 1, {0, 255, 0, 255, 0, 255, 0, 255}) << data({0xAA});
    }
    void floydSteinberg() {
        QFETCH(QImage, image);
        QFETCH(QByteArray, rows);
        const QByteArray raster = logoRaster(b64(image), 346);
        QCOMPARE(raster.mid(8), rows);
    }

    void packing_data() {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QByteArray>("expected");
        // Each row starts on a new byte: ten black dots fill 0xFF and the top two bits of 0xC0.
        // The six bits left over stay 0, or they would print as a black edge.
        QTest::newRow("10 wide: two bytes, padding bits clear")
            << fixture::tinyLogo() << rasterHeader(2, 2) + data({0xFF, 0xC0, 0x00, 0x00});
        QTest::newRow("9 wide black")
            << filled(9, 1, Qt::black) << rasterHeader(2, 1) + data({0xFF, 0x80});
        QTest::newRow("16 wide white")
            << filled(16, 1, Qt::white) << rasterHeader(2, 1) + data({0x00, 0x00});
        QTest::newRow("8 wide black")
            << filled(8, 3, Qt::black) << rasterHeader(1, 3) + data({0xFF, 0xFF, 0xFF});
    }
    void packing() {
        QFETCH(QImage, image);
        QFETCH(QByteArray, expected);
        QCOMPARE(logoRaster(b64(image), 346), expected);
    }

    // Fine black and white stripes average to grey when shrunk: about half the dots print.
    // Picking every other column instead would print all of them or none.
    void resizeAveragesAreas() {
        QImage stripes(692, 2, QImage::Format_RGB32);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 692; ++x)
                stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        const QByteArray raster = logoRaster(b64(stripes), 346);
        QCOMPARE(raster.left(8), rasterHeader(44, 1));
        const int black = blackDots(raster);
        // Each dot covers one black and one white column and averages about 127.5, so close to
        // half of the 346 dots should be black. The count has to lie between 138 and 207.
        QVERIFY2(black > 346 * 2 / 5 && black < 346 * 3 / 5, qPrintable(QString::number(black)));
    }

    void clearLogoPrintsNothingAfterResizing() {
        // These clear pixels are black underneath, so if alpha got lost on the way the raster
        // would come out full of black dots.
        const QByteArray raster = logoRaster(b64(filled(400, 2000, QColor(0, 0, 0, 0))), 346);
        QCOMPARE(raster.left(8), rasterHeader(44, 600));
        QCOMPARE(blackDots(raster), 0);
    }

    void shrinkKeepsASmallLogo() {
        const QImage image = fixture::gradient(100, 50);
        const std::optional<QByteArray> png = shrinkLogoPng(fixture::png(image));
        QVERIFY(png);
        QVERIFY(png->startsWith("\x89PNG"));
        // QImage treats pictures of different formats as unequal, and the PNG reader picks its own
        // format, so it is converted before comparing.
        QCOMPARE(pngImage(*png).convertToFormat(QImage::Format_RGB32), image);
    }

    void shrinkSides_data() {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<QSize>("size");
        // The longer side becomes 256 and the other follows, rounded: 400 * 256 / 2000 = 51.2
        // gives 51, and 10 * 256 / 257 = 9.96 gives 10.
        QTest::newRow("wide") << 1000 << 500 << QSize(256, 128);
        QTest::newRow("tall") << 400 << 2000 << QSize(51, 256);
        QTest::newRow("exactly 256") << 256 << 256 << QSize(256, 256);
        QTest::newRow("rounded") << 257 << 10 << QSize(256, 10);
        QTest::newRow("never below one pixel") << 5000 << 1 << QSize(256, 1);
    }
    void shrinkSides() {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(QSize, size);
        const std::optional<QByteArray> png = shrinkLogoPng(fixture::png(fixture::gradient(w, h)));
        QVERIFY(png);
        QVERIFY(png->size() <= 24576);
        QCOMPARE(pngImage(*png).size(), size);
    }

    void shrinkTurnsAJpegIntoAPng() {
        QByteArray jpg;
        QBuffer buffer(&jpg);
        buffer.open(QIODevice::WriteOnly);
        // One colour: a JPEG's ringing would make a gradient's PNG too big at 256 pixels.
        QVERIFY(filled(300, 200, QColor(200, 40, 40))
                    .convertToFormat(QImage::Format_RGB32)
                    .save(&buffer, "JPEG"));
        const std::optional<QByteArray> png = shrinkLogoPng(jpg);
        QVERIFY(png);
        QVERIFY(png->startsWith("\x89PNG"));
        // 200 * 256 / 300 = 170.7, rounded to 171.
        QCOMPARE(pngImage(*png).size(), QSize(256, 171));
    }

    void shrinkRefusesWhatIsNoPicture() {
        QVERIFY(!shrinkLogoPng(QByteArray()));
        // The data begins like a real GIF, so a known signature is not enough to count as a
        // picture.
        QVERIFY(!shrinkLogoPng(QByteArray("GIF89a but not really")));
    }

    // Noise hardly compresses: 256 and 192 pixels are far over the bound, so smaller sides are
    // tried until one fits.
    void shrinkGoesBelow256UntilItFits() {
        const std::optional<QByteArray> png =
            shrinkLogoPng(fixture::png(noise(1000, 1000, QImage::Format_RGBA8888)));
        QVERIFY(png);
        QVERIFY2(png->size() <= 24576, qPrintable(QString::number(png->size())));
        const QImage image = pngImage(*png);
        QCOMPARE(image.width(), image.height());
        // Each side is three quarters of the one before, rounded: 256, 192, 144, 108, 81 and 61.
        // Which one fits first depends on how well the noise compresses, so any of the last four
        // will do.
        QVERIFY2(QList<int>({144, 108, 81, 61}).contains(image.width()),
                 qPrintable(QString::number(image.width())));
    }

    // 61 x 61 pixels of 16-bit noise take about 30 KB as PNG: too big even at the last side.
    void shrinkGivesUpWhenEvenTheSmallestSideIsTooBig() {
        const QImage logo = noise(64, 64, QImage::Format_RGBA64);
        // The premise is checked before the result: 61 * 61 pixels of 8 bytes are 29768 bytes raw,
        // and the PNG of that picture has to stay over the bound. If it fitted, refusing the logo
        // would be the wrong answer.
        const QImage smallest =
            logo.scaled(61, 61, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // For PNG, quality 0 asks Qt for the strongest compression, so the size checked next is
        // the most favourable one. 24577 is one byte over the bound.
        QVERIFY(smallest.save(&buffer, "PNG", 0));
        QVERIFY2(png.size() >= 24577, qPrintable(QString::number(png.size())));
        QVERIFY(!shrinkLogoPng(fixture::png(logo)));
    }
};

QTEST_MAIN(TestLogo)
#include "tst_logo.moc"

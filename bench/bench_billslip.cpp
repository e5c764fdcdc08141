// buildBill of an eight-line UPI bill (so with its QR code) on 80 mm paper with a 346 x 600 logo,
// the largest that prints there: the logo is decoded, dithered and packed for every bill. Beside
// it, for scale, the same bill without a logo.
#include "printing/escpos.h"
#include "printing/slips.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

namespace {
constexpr int logoWidth = 346;
constexpr int logoHeight = 600;

// A drawn logo as restaurants have them: on a clear ground, an emblem in two colours with a ring
// of dots, and the name, antialiased. Its PNG (about 35 KB) is larger than the 24 KiB the store
// keeps a logo to, so this is a harder case than any stored logo.
QByteArray logoPng() {
    QImage image(logoWidth, logoHeight, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0xE0, 0x7A, 0x2C));
    p.setPen(QPen(QColor(0x3A, 0x1A, 0x0A), 8));
    p.drawEllipse(QPointF(173, 200), 150, 150);
    p.setBrush(QColor(0xF6, 0xC2, 0x6B));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(173, 200), 95, 95);
    p.setBrush(QColor(0x3A, 0x1A, 0x0A));
    for (int i = 0; i < 24; ++i) {
        const double a = i * 2 * 3.14159265358979 / 24;
        p.drawEllipse(QPointF(173 + 120 * std::cos(a), 200 + 120 * std::sin(a)), 6, 6);
    }
    QFont font = p.font();
    font.setPixelSize(64);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0x20, 0x20, 0x20));
    p.drawText(QRect(0, 380, logoWidth, 90), Qt::AlignCenter, QStringLiteral("SWAD"));
    font.setPixelSize(30);
    font.setBold(false);
    p.setFont(font);
    p.drawText(QRect(0, 470, logoWidth, 50), Qt::AlignCenter, QStringLiteral("Family Restaurant"));
    p.drawText(QRect(0, 520, logoWidth, 50), Qt::AlignCenter, QStringLiteral("since 1987"));
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // As the store writes a logo: quality 0 is the PNG writer's strongest compression.
    image.save(&buffer, "PNG", 0);
    return png;
}

const QByteArray& logo() {
    static const QByteArray png = logoPng();
    return png;
}

Business business(bool withLogo) {
    Business b;
    b.name = QStringLiteral("Swad Family Restaurant");
    b.address = QStringLiteral("14, MG Road, Camp, Pune 411001");
    b.gstin = QStringLiteral("27AAKFS4821M1ZQ");
    b.fssai = QStringLiteral("11521034000412");
    b.upi = QStringLiteral("swadfamily@icici");
    b.footer = QStringLiteral("Thank you! Visit again.");
    if (withLogo)
        b.logo = QString::fromLatin1(logo().toBase64());
    return b;
}

BillRecord bill() {
    BillRecord b;
    b.number = QStringLiteral("24-25/1042");
    b.tableId = 7;
    b.mode = QStringLiteral("UPI");
    const char* const names[] = {
        "Paneer Tikka",    "Dal Makhani", "Butter Naan",     "Jeera Rice",
        "Chicken Biryani", "Sweet Lassi", "Gulab Jamun (2)", "Masala Papad + Extra Onion"};
    double sub = 0;
    for (int i = 0; i < 8; ++i) {
        const BillLine l{QString::fromUtf8(names[i]), 1 + i % 3, 60.0 + 35 * i, 5};
        sub += l.price * double(l.qty);
        b.lines.push_back(l);
    }
    const double tax = sub * 0.05;
    const qint64 total = std::llround(sub + tax);
    b.totals = Totals{sub, tax, 0, double(total) - (sub + tax), 0, total, 15};
    b.createdAt = QDateTime(QDate(2025, 3, 14), QTime(20, 41));
    return b;
}

void build(benchmark::State& st, bool withLogo) {
    const Business biz = business(withLogo);
    const BillRecord b = bill();
    const int width = lineWidthForPaper(80);
    qsizetype bytes = 0;
    for (auto _ : st) {
        bytes = buildBill(b, biz, width).size();
        benchmark::DoNotOptimize(bytes);
    }
    st.counters["bytes"] = double(bytes);
    st.counters["png_bytes"] = withLogo ? double(logo().size()) : 0;
}
} // namespace

int main(int argc, char** argv) {
    // Text in the logo needs fonts, so a GUI application, without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("billslip/buildBill, 346 x 600 logo", build, true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("billslip/buildBill, no logo", build, false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

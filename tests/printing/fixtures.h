#pragma once

#include "models/bill.h"
#include "models/business.h"
#include "models/menuitem.h"
#include "models/pricing.h"

#include <QBuffer>
#include <QImage>
#include <utility>
#include <vector>

// Bills, businesses and pictures shared by the slip and logo tests.
namespace fixture {

inline QByteArray png(const QImage& image) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

inline QString base64Png(const QImage& image) {
    return QString::fromLatin1(png(image).toBase64());
}

// Row 0 black, row 1 white: prints as the bytes FF C0 / 00 00.
inline QImage tinyLogo() {
    QImage image(10, 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 0; x < 10; ++x)
        image.setPixel(x, 0, qRgb(0, 0, 0));
    return image;
}

inline QImage gradient(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, 128));
    return image;
}

// A dine-in bill on 58 mm: discount, service charge, customer, UPI.
inline BillRecord upiBill() {
    BillRecord b;
    b.number = "INV/25-26/0042";
    b.tableId = 5;
    b.mode = "UPI";
    b.lines = {{"Paneer Butter Masala Special", 2, 280, 5},
               {"Butter Naan", 3, 45, 5},
               {"Masala Chai", 1, 30, 5}};
    b.totals = Totals{725, 32.62, 32.63, 0.25, 72.5, 718, 6};
    b.customer = Customer{"Asha", "9876543210", false};
    b.createdAt = QDateTime(QDate(2025, 3, 5), QTime(19, 45, 12));
    return b;
}

inline Business kelvoraCafe() {
    Business biz;
    biz.name = "Kelvora Cafe";
    biz.address = "12 MG Road, Bengaluru";
    biz.gstin = "29ABCDE1234F1Z5";
    biz.fssai = "11223344556677";
    biz.upi = "kelvora@okaxis";
    biz.footer = "Thank you. Visit again.";
    biz.printLogo = true;
    return biz;
}

// A Zomato order on 80 mm without GST, discount or service charge; names that are not ASCII.
inline BillRecord platformBill() {
    BillRecord b;
    b.number = "INV/25-26/S2/0007";
    b.tableId = 4007;
    b.mode = "Online";
    b.lines = {{"Veg Biryani (Half) + Raita", 1, 150, 0},
               {QStringLiteral("Chai ₹10 Special"), 2, 10, 0},
               {QStringLiteral("Crème brûlée"), 1, 120, 0}};
    b.totals = Totals{290, 0, 0, 0, 0, 290, 4};
    b.customer = Customer{"", "9876543210", false};
    b.createdAt = QDateTime(QDate(2025, 11, 20), QTime(0, 5, 9, 123));
    b.platformId = "ZMT-88231";
    return b;
}

inline Business chaiPoint() {
    Business biz;
    biz.name = QStringLiteral("Chai Point Café");
    biz.address = "Shop 4\nMarket Road";
    biz.upi = "chaipoint@okicici";
    biz.footer = "Thank you!";
    biz.logo = base64Png(tinyLogo());
    biz.printLogo = true;
    return biz;
}

inline MenuItem menuItem(qint64 id, const QString& name, double price) {
    MenuItem m;
    m.id = id;
    m.name = name;
    m.price = price;
    return m;
}

inline std::vector<MenuItem> kitchenMenu() {
    MenuItem tikka = menuItem(12, "Paneer Tikka", 240);
    tikka.halfPrice = 130;
    tikka.addons = {{"Extra cheese", 30}, {"Mint chutney", 10}};
    return {tikka, menuItem(15, "Butter Naan", 45), menuItem(21, QStringLiteral("Chai ₹10"), 10)};
}

// The totals of a bill of one item at 5 % GST, as payment computes them.
inline Totals fivePercentTotals(double price, qint64 qty, bool service,
                                double discountPercent = 0) {
    MenuItem thali = menuItem(1, "Thali", price);
    thali.gst = 5;
    Cart cart;
    cart.set(1000, qty);
    std::optional<Discount> discount;
    if (discountPercent > 0)
        discount = Discount{true, discountPercent};
    return calcTotals(cart, {thali}, service, true, discount);
}

// Bills at 5 % GST whose GST halves on a half paisa or beyond, so that each half printed
// rounded on its own leaves the printed figures a paisa off their TOTAL; and a few that
// always added up.
inline std::vector<std::pair<QString, Totals>> fivePercentBills() {
    return {
        {"45 x1: GST 2.25", fivePercentTotals(45, 1, false)},
        {"45 x3: GST 6.75", fivePercentTotals(45, 3, false)},
        {"85 x1: GST 4.25", fivePercentTotals(85, 1, false)},
        {"99 x1: GST 4.95", fivePercentTotals(99, 1, false)},
        {"99 x1 with service", fivePercentTotals(99, 1, true)},
        {"215 x1: GST 10.75", fivePercentTotals(215, 1, false)},
        {"130 x1, 10 % off", fivePercentTotals(130, 1, false, 10)},
        {"175 x3, 5 % off, service", fivePercentTotals(175, 3, true, 5)},
        {"1 x1: GST 0.05", fivePercentTotals(1, 1, false)},
        {"333 x7, 12.5 % off, service", fivePercentTotals(333, 7, true, 12.5)},
        {"100 x2: halves exactly", fivePercentTotals(100, 2, false)},
        {"no GST", Totals{290, 0, 0, 0, 0, 290, 4}},
    };
}

} // namespace fixture

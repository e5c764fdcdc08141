#pragma once

#include "models/bill.h"
#include "models/business.h"
#include "models/menuitem.h"

#include <QBuffer>
#include <QImage>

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

} // namespace fixture

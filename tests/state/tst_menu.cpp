/*
 * Checks how menu items, categories and item photos are validated, saved and deleted. Each test
 * builds its own TestCounter, makes its edits mostly through c.state and reads the outcome back
 * from the menu, the category lists or the audit trail, so no test depends on another. Expected
 * counts rest on a sample menu of eight items in four categories. The two rule tests are table
 * driven: Qt Test runs the slot once for each row of the slot with the same name plus _data.
 */
#include "state/appstate.h"
#include "state/itemcheck.h"
#include "state/photo.h"
#include "support/testcounter.h"

#include <QImage>
#include <QRandomGenerator>
#include <QtTest>

namespace {
// Encodes a generated picture in the given format. Red and blue rise smoothly while green is
// random; such noise compresses badly, which makes the byte limit on shrunken photos a real test.
// The fixed seed gives the same pixels on each run.
QByteArray noisyPicture(int width, int height, const char* format) {
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        // Format_RGB32 keeps a pixel in 32 bits, the size of QRgb, so the row can be written as an
        // array of QRgb.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(x * 255 / width, random.bounded(256), y * 255 / height);
    }
    QByteArray bytes;
    // The buffer writes into bytes, so bytes is declared first and outlives it. It has to be open
    // for writing before save can use it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}
} // namespace

class TestMenu : public QObject {
    Q_OBJECT

private slots:
    // Each row spoils or varies one field of a draft that is otherwise valid. An empty message
    // means the draft must be accepted. Add-on rows pack name and price into one value, parted by
    // a bar.
    void itemFormRules_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("no name") << "name"
                                 << "  "
                                 << "Item name is required";
        QTest::newRow("no category") << "category"
                                     << ""
                                     << "Category is required";
        QTest::newRow("price zero") << "price"
                                    << "0"
                                    << "Enter a valid price";
        QTest::newRow("price text") << "price"
                                    << "abc"
                                    << "Enter a valid price";
        // Qt's number parsing accepts "inf" as a double, so a successful parse is not enough: the
        // price must be finite too.
        QTest::newRow("price inf") << "price"
                                   << "inf"
                                   << "Enter a valid price";
        QTest::newRow("half negative") << "half"
                                       << "-5"
                                       << "Enter a valid half price or leave it empty";
        QTest::newRow("half empty") << "half"
                                    << " "
                                    << "";
        // 0 and 10000 lie just outside the allowed range on either side, and 1.5 lies inside it
        // but is not whole.
        QTest::newRow("code 0") << "code"
                                << "0"
                                << "Code must be a number from 1 to 9999, or empty";
        QTest::newRow("code 10000") << "code"
                                    << "10000"
                                    << "Code must be a number from 1 to 9999, or empty";
        QTest::newRow("code 1.5") << "code"
                                  << "1.5"
                                  << "Code must be a number from 1 to 9999, or empty";
        QTest::newRow("code taken") << "code"
                                    << "7"
                                    << "Code 7 is already used by Masala Tea";
        QTest::newRow("code free") << "code"
                                   << "8"
                                   << "";
        QTest::newRow("addon without name") << "addon"
                                            << "|10"
                                            << "Check the add-on name and price";
        QTest::newRow("addon negative") << "addon"
                                        << "Cheese|-1"
                                        << "Check the add-on name and price";
        // A name without a price is a usable add-on and is kept, while a row with both parts empty
        // is dropped without complaint.
        QTest::newRow("addon empty price") << "addon"
                                           << "Cheese|"
                                           << "";
        QTest::newRow("addon blank row") << "addon"
                                         << "|"
                                         << "";
    }
    void itemFormRules() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        TestCounter c;
        MenuItem tea = c.item("Masala Tea");
        tea.code = 7;
        // Tea is stored with code 7 before the draft is checked, so that the "code taken" row has
        // an item to collide with.
        c.state->saveItem(tea, false);
        ItemDraft d;
        d.name = "Kulfi";
        d.category = "Desserts";
        d.price = "60";
        // The last branch splits at the first bar: "Cheese|-1" gives the name Cheese and the price
        // -1, and "|10" gives an empty name and the price 10.
        if (field == "name")
            d.name = value;
        else if (field == "category")
            d.category = value;
        else if (field == "price")
            d.price = value;
        else if (field == "half")
            d.halfPrice = value;
        else if (field == "code")
            d.code = value;
        else
            d.addons = {{value.section('|', 0, 0), value.section('|', 1)}};
        const auto result = checkItem(d, *c.state);
        // The result holds either the finished item or the refusal text. The kind is verified
        // first because std::get throws on the wrong one.
        if (message.isEmpty()) {
            QVERIFY(std::holds_alternative<MenuItem>(result));
            const MenuItem& m = std::get<MenuItem>(result);
            QCOMPARE(m.price, 60.0);
            // Among the accepted rows only "Cheese|" yields an add-on; "|" and the rows for other
            // fields leave the list empty.
            QCOMPARE(m.addons.size(), field == "addon" && value != "|" ? 1u : 0u);
        } else {
            QCOMPARE(std::get<QString>(result), message);
        }
    }

    // The draft carries tea's own id, so the check for taken codes must leave out the item being
    // edited. Otherwise no item with a code could be saved again unchanged.
    void anItemKeepsItsOwnCode() {
        TestCounter c;
        MenuItem tea = c.item("Masala Tea");
        tea.code = 7;
        c.state->saveItem(tea, false);
        ItemDraft d;
        d.id = tea.id;
        d.name = "Masala Tea";
        d.category = "Drinks";
        d.price = "15";
        d.code = "7";
        QVERIFY(std::holds_alternative<MenuItem>(checkItem(d, *c.state)));
    }

    void nextFreeCode() {
        TestCounter c;
        QCOMPARE(c.state->nextFreeCode(), 1);
        int code = 1;
        for (const char* name : {"Masala Tea", "Cold Coffee", "Veg Burger"}) {
            MenuItem m = c.item(name);
            // The third item gets 4 instead of 3, so codes 1, 2 and 4 are in use. The answer 3
            // shows that the lowest gap is filled, where highest plus one would give 5.
            m.code = code == 3 ? 4 : code;
            ++code;
            c.state->saveItem(m, false);
        }
        QCOMPARE(c.state->nextFreeCode(), 3);
    }

    void auditOfItemChanges() {
        TestCounter c;
        MenuItem m = c.item("Veg Burger");
        m.price = 90;
        m.inStock = false;
        c.state->saveItem(m, false); // price and stock: only the price is told
        // The save above left the burger out of stock, so this is a real switch and earns its own
        // audit entry.
        c.state->setInStock(c.item("Veg Burger"), true);
        MenuItem kulfi;
        kulfi.name = "Kulfi";
        kulfi.price = 60;
        kulfi.category = "Desserts";
        c.state->saveItem(kulfi, true);
        QCOMPARE(c.auditTrail(), (QStringList{"Price changed|Veg Burger: Rs 80.0 to Rs 90.0",
                                              "Stock switch|Veg Burger: available",
                                              "Menu item added|Kulfi Rs 60.0"}));
        QCOMPARE(c.state->menu().size(), 9u);
        QVERIFY(c.item("Veg Burger").inStock);
    }

    // Cart keys are the item id times 1000 plus a remainder, so 3000, 3001 and 3011 all belong to
    // item 3 and must go together. Table 2 keeps only its two teas under key 1000.
    void deletingAnItemLeavesOpenOrders() {
        TestCounter c;
        // Veg Burger is item 3: table 2 holds it with tea, table 5 holds only burgers.
        c.store.db->exec(
            "INSERT INTO carts(table_id, json) VALUES(2, '{\"3000\":1,\"1000\":2,\"3011\":1}'), "
            "(5, '{\"3000\":2,\"3001\":1}')");
        // Gives table 5 a stored state, so the later check that its entry is gone from ometa has
        // something to prove.
        c.store.db->saveSetting("ometa", R"({"5":{"s":"cooking","t":5,"r":1,"p":null}})");
        // The carts and ometa were written straight to the database; the state knows nothing of
        // them until it loads again.
        c.state->load();
        c.state->deleteItem(c.item("Veg Burger"));
        QCOMPARE(cartToJson(c.state->cartOf(2)), R"({"1000":2})");
        QVERIFY(!c.state->orderAt(5)); // emptied: ended with its state
        QCOMPARE(c.store.db->loadCarts().size(), 1u);
        QVERIFY(!c.state->s("ometa").contains("\"5\""));
        QCOMPARE(c.auditTrail().last(), "Menu item deleted|Veg Burger");
        QCOMPARE(c.state->menu().size(), 7u);
    }

    // Names are compared without outer spaces and without regard to case. Forty letters is the
    // longest name accepted, so 40 and 41 test both sides of the limit.
    void categoryNameRules_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank") << "   "
                               << "Enter a category name";
        QTest::newRow("41 letters")
            << QString(41, 'x') << "The name is too long (40 letters at most)";
        QTest::newRow("40 letters") << QString(40, 'x') << "";
        QTest::newRow("all") << " ALL "
                             << "\"All\" is already used for the full list";
        QTest::newRow("existing") << "drinks"
                                  << "This category already exists";
        QTest::newRow("existing hidden") << "desserts"
                                         << "This category already exists";
        QTest::newRow("new") << " Soups "
                             << "";
    }
    void categoryNameRules() {
        QFETCH(QString, name);
        QFETCH(QString, message);
        TestCounter c;
        // Desserts is hidden first to show that a hidden category still blocks its name.
        c.state->setCategoryHidden(c.category("Desserts"), true);
        QCOMPARE(c.state->addCategory(name).value_or(""), message);
        // Four sample categories become five on success and stay four on a refusal.
        QCOMPARE(c.state->categoryList().size(), message.isEmpty() ? 5u : 4u);
    }

    // Changing only the case of a name is not a clash with itself. Items refer to their category
    // by name, so the burger must follow the rename. The two refused renames leave no audit entry.
    void renamingCategories() {
        TestCounter c;
        QVERIFY(!c.state->renameCategory(c.category("Snacks"), "snacks"));
        QCOMPARE(c.item("Veg Burger").category, "snacks");
        QCOMPARE(c.state->renameCategory(c.category("snacks"), "Drinks").value_or(""),
                 "This category already exists");
        QCOMPARE(c.state->renameCategory(c.category("snacks"), "ALL").value_or(""),
                 "\"All\" is already used for the full list");
        QCOMPARE(c.auditTrail(), QStringList{"Category renamed|Snacks to snacks"});
    }

    // A category that still has items is refused with their number, in singular or plural.
    // Desserts holds only the brownie, so it can go once that item is deleted.
    void deletingCategories() {
        TestCounter c;
        QCOMPARE(c.state->deleteCategory(c.category("Desserts")).value_or(""),
                 "Move its 1 item to another category first");
        QCOMPARE(c.state->deleteCategory(c.category("Main Course")).value_or(""),
                 "Move its 3 items to another category first");
        c.state->deleteItem(c.item("Chocolate Brownie"));
        QVERIFY(!c.state->deleteCategory(c.category("Desserts")));
        QCOMPARE(c.state->categoryList().size(), 3u);
        QCOMPARE(c.auditTrail().last(), "Category deleted|Desserts");
    }

    // Chai exists only as a name on tea, so it cannot be reordered and comes after the recorded
    // categories. categories() starts with "All" and omits the hidden Snacks; allCategoryNames()
    // does the reverse on both points.
    void categoryLists() {
        TestCounter c;
        MenuItem tea = c.item("Masala Tea");
        tea.category = "Chai"; // a category without a record
        c.state->saveItem(tea, false);
        c.state->setCategoryHidden(c.category("Snacks"), true);
        std::vector<MenuCategory> order = c.state->categoryList();
        std::reverse(order.begin(), order.end());
        c.state->reorderCategories(order);
        QCOMPARE(c.state->categories(),
                 (QStringList{"All", "Desserts", "Main Course", "Drinks", "Chai"}));
        QCOMPARE(c.state->allCategoryNames(),
                 (QStringList{"Desserts", "Main Course", "Snacks", "Drinks", "Chai"}));
        QVERIFY(c.state->isHiddenCategory("Snacks"));
        // This lookup is case sensitive, unlike the check for duplicate names.
        QVERIFY(!c.state->isHiddenCategory("snacks"));
        QCOMPARE(c.auditTrail(),
                 QStringList{"Category hidden|Snacks"}); // reordering is not audited
    }

    // The picture must satisfy two limits, bytes and a longest side of 320 pixels, and stay wider
    // than high. Data that is no picture gives no result instead of an empty one.
    void bigPhotoShrinksUnderTheBound() {
        const auto jpg = shrinkPhotoJpg(noisyPicture(4000, 3000, "BMP"));
        QVERIFY(jpg);
        QVERIFY2(jpg->size() <= maxPhotoJpgBytes, qPrintable(QString::number(jpg->size())));
        const QImage back = QImage::fromData(*jpg, "JPEG");
        QVERIFY(std::max(back.width(), back.height()) <= 320);
        QVERIFY(back.width() > back.height());
        QVERIFY(!shrinkPhotoJpg("not a picture"));
        // A small picture keeps its size.
        QCOMPARE(QImage::fromData(*shrinkPhotoJpg(noisyPicture(100, 50, "JPEG"))).width(), 100);
    }

    void savingAnItemCarriesItsPhoto() {
        TestCounter c;
        const QString path = c.store.folder() + "/dal.png";
        {
            // The inner block closes the file, which flushes it to disk before saveItem reads it
            // by path.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(noisyPicture(600, 400, "PNG"));
        }
        MenuItem m = c.item("Butter Naan");
        m.image = path;
        c.state->saveItem(m, false);
        const std::optional<QString> b64 = c.item("Butter Naan").imageB64;
        QVERIFY(b64 && !b64->isEmpty());
        QVERIFY(!QImage::fromData(QByteArray::fromBase64(b64->toLatin1())).isNull());
        // The same photo is not read again; a removed photo takes its copy with it.
        QFile::remove(path);
        // With the file gone, the copy can only survive if the save keeps the one already held.
        c.state->saveItem(c.item("Butter Naan"), false);
        QCOMPARE(c.item("Butter Naan").imageB64, b64);
        MenuItem without = c.item("Butter Naan");
        // Only the path is cleared here; the item still carries its encoded copy, which the save
        // has to drop.
        without.image.reset();
        c.state->saveItem(without, false);
        QVERIFY(!c.item("Butter Naan").imageB64);
    }
};

// Starts an application object and runs the slots. The moc include below is needed because the
// Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestMenu)
#include "tst_menu.moc"

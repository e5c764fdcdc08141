/*
 * Tests the three controllers behind the menu screens, ItemFormController, MenuManageController
 * and CategoriesController, directly and without any QML. A test builds a store with a known menu,
 * hands its AppState to a controller through setState, calls what the screen would call, and
 * compares the controller's texts with the state, the database and the audit log. Controller
 * actions that can be refused report it as a message, either as their return value, where empty
 * means success, or through the form's error(). The last test repeats the write actions against a
 * store that refuses to write.
 */
#include "support/testcounter.h"
#include "support/teststore.h"
#include "ui/menu/categoriescontroller.h"
#include "ui/menu/itemformcontroller.h"
#include "ui/menu/menumanagecontroller.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QtTest>

namespace {
// A new store starts with a sample menu; these tests bring their own.
void clearSampleMenu(Db& db) {
    // Rows are flagged as deleted, not removed. This is plain SQL, so an AppState has to load
    // after it to see an empty menu, as emptyMenu does.
    db.exec("UPDATE menu_items SET deleted = 1");
    db.exec("UPDATE categories SET deleted = 1");
}

// Snacks (Paneer Tikka, code 12, with a half price and two add-ons), Drinks (Lassi, no code),
// the hidden Secret (Chef Special) and Chaat, which has an item but no category record.
struct Counter : TestCounter {
    // The base receives clearSampleMenu as its preparation step, and the body then builds the menu
    // through AppState, as the application would. Codes 12, 7 and 3 are taken and Lassi has none,
    // so the first free code is 1; several tests count on that.
    Counter() : TestCounter(clearSampleMenu) {
        state->addStaff("Anil", Role::Admin, "1111");
        state->login("1111");
        for (const char* name : {"Snacks", "Drinks", "Secret"})
            state->addCategory(name);
        // Hidden after it was added: it must still appear in the category list and in the form's
        // choices, but not in the menu list or while billing.
        state->setCategoryHidden(category("Secret"), true);
        add("Paneer Tikka", "Snacks", 180, 12, 100, {{"Extra cheese", 20}, {"Mint dip", 7.5}});
        add("Lassi", "Drinks", 60.5);
        add("Chef Special", "Secret", 300, 7);
        // No addCategory call names Chaat, so this item belongs to a category without a record.
        // Such a category is listed after the recorded ones and has no row on the categories
        // screen.
        add("Pani Puri", "Chaat", 40, 3, std::nullopt, {}, false);
    }
    // Stores a new item with 5 percent GST. Leaving out the code keeps the item without one;
    // nothing is assigned on saving.
    void add(const QString& name, const QString& cat, double price,
             std::optional<qint64> code = std::nullopt, std::optional<double> half = std::nullopt,
             std::vector<Addon> addons = {}, bool veg = true) {
        MenuItem m;
        m.name = name;
        m.category = cat;
        m.price = price;
        m.gst = 5;
        m.code = code;
        m.halfPrice = half;
        m.addons = std::move(addons);
        m.veg = veg;
        state->saveItem(m, true);
    }
    // Reads the database and not AppState, so a new order or name that was only changed in memory
    // would be caught.
    QStringList storedCategoryOrder() {
        QStringList names;
        for (const MenuCategory& c : store.db->categories())
            names << c.name;
        return names;
    }
    QString imagesFolder() const { return store.folder() + "/item_images"; }
};

using Addons = QList<QStringList>;

// Sets the fields as typed text, unchecked, the way the screen passes them on; the rules are
// applied by save(). Each add-on entry needs two strings, name and price.
void fill(ItemFormController& form, const QString& name, const QString& cat, const QString& price,
          const QString& half, const QString& code, const Addons& addons) {
    form.setName(name);
    form.setCategory(cat);
    form.setPrice(price);
    form.setHalfPrice(half);
    form.setCode(code);
    for (const QStringList& a : addons) {
        form.addAddon();
        // The row just added is the last one: with one row the index is 0, with two it is 1. This
        // counts on addAddon really adding a row, which it stops doing after six.
        const int row = static_cast<int>(form.draft().addons.size()) - 1;
        form.setAddonName(row, a[0]);
        form.setAddonPrice(row, a[1]);
    }
}

// Writes a small one-colour picture and returns its path, or an empty string if it could not be
// saved. The format is passed explicitly because QImage would otherwise take it from the file
// extension, which photoWithoutExtensionIsAJpg leaves out.
QString writePicture(const QString& path, const char* format = "PNG") {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(qRgb(200, 120, 40));
    return image.save(path, format) ? path : QString();
}

// Collects one entry from each map in a list a controller hands to QML, so that a whole column can
// be compared at once. A missing key gives an empty string, which shows up as a mismatch against a
// real text.
QStringList titles(const QVariantList& list, const char* key) {
    QStringList out;
    for (const QVariant& v : list)
        out << v.toMap()[key].toString();
    return out;
}
} // namespace

// Every test creates its own store, so nothing carries over from one to the next. Where a
// controller outlives a change, the test is checking that it follows the state it was given.
class TestMenuScreens : public QObject {
    Q_OBJECT

private slots:
    // Every rule refuses with its message, in the order the rules are checked, and nothing
    // changes: no item, no audit entry, no closing of the form.
    void itemFormRefusals_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cat");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("half");
        QTest::addColumn<QString>("code");
        QTest::addColumn<Addons>("addons");
        QTest::addColumn<QString>("message");
        const Addons none;
        // Blanks alone count as no name. The code 20 used in these rows is free, so that where
        // another rule is under test the code cannot be the reason for the refusal.
        QTest::newRow("no name") << "  "
                                 << "Snacks"
                                 << "90"
                                 << ""
                                 << "20" << none << "Item name is required";
        QTest::newRow("no category") << "Veg Roll"
                                     << " "
                                     << "90"
                                     << ""
                                     << "20" << none << "Category is required";
        QTest::newRow("no price") << "Veg Roll"
                                  << "Snacks"
                                  << ""
                                  << ""
                                  << "20" << none << "Enter a valid price";
        QTest::newRow("price zero") << "Veg Roll"
                                    << "Snacks"
                                    << "0"
                                    << ""
                                    << "20" << none << "Enter a valid price";
        QTest::newRow("price negative") << "Veg Roll"
                                        << "Snacks"
                                        << "-5"
                                        << ""
                                        << "20" << none << "Enter a valid price";
        QTest::newRow("price words") << "Veg Roll"
                                     << "Snacks"
                                     << "ninety"
                                     << ""
                                     << "20" << none << "Enter a valid price";
        // QString's number conversion accepts "inf" as a valid number greater than zero, so
        // checking for a failed conversion or a price of zero or less would let it through.
        QTest::newRow("price infinite") << "Veg Roll"
                                        << "Snacks"
                                        << "inf"
                                        << ""
                                        << "20" << none << "Enter a valid price";
        // An empty half price means there is none and is fine, as the rows above show; a zero that
        // was typed is refused.
        QTest::newRow("half zero") << "Veg Roll"
                                   << "Snacks"
                                   << "90"
                                   << "0"
                                   << "20" << none << "Enter a valid half price or leave it empty";
        QTest::newRow("half words") << "Veg Roll"
                                    << "Snacks"
                                    << "90"
                                    << "half"
                                    << "20" << none << "Enter a valid half price or leave it empty";
        // The allowed range is 1 to 9999. This row and the next lie just outside its two ends.
        QTest::newRow("code 0") << "Veg Roll"
                                << "Snacks"
                                << "90"
                                << ""
                                << "0" << none << "Code must be a number from 1 to 9999, or empty";
        QTest::newRow("code 10000")
            << "Veg Roll"
            << "Snacks"
            << "90"
            << ""
            << "10000" << none << "Code must be a number from 1 to 9999, or empty";
        QTest::newRow("code with a letter")
            << "Veg Roll"
            << "Snacks"
            << "90"
            << ""
            << "1a" << none << "Code must be a number from 1 to 9999, or empty";
        // Code 12 belongs to Paneer Tikka in the sample data, and the message names the item that
        // holds it.
        QTest::newRow("code of another item")
            << "Veg Roll"
            << "Snacks"
            << "90"
            << ""
            << "12" << none << "Code 12 is already used by Paneer Tikka";
        // A row with a price but no name is refused, while a row with both fields blank is dropped
        // without complaint; itemFormSaves covers that side.
        QTest::newRow("add-on without a name")
            << "Veg Roll"
            << "Snacks"
            << "90"
            << ""
            << "20" << Addons{{"", "20"}} << "Check the add-on name and price";
        QTest::newRow("add-on price negative")
            << "Veg Roll"
            << "Snacks"
            << "90"
            << ""
            << "20" << Addons{{"Cheese", "-1"}} << "Check the add-on name and price";
        QTest::newRow("add-on price words")
            << "Veg Roll"
            << "Snacks"
            << "90"
            << ""
            << "20" << Addons{{"Cheese", "free"}} << "Check the add-on name and price";
        // The check must go on past a good row, and the good row must not be stored on its own.
        QTest::newRow("bad second add-on after a good one")
            << "Veg Roll"
            << "Snacks"
            << "90"
            << ""
            << "20" << Addons{{"Cheese", "10"}, {"", "5"}} << "Check the add-on name and price";
        // Name, category, price, half price, code and add-on are all wrong here; the message must
        // be about the name, which is checked first.
        QTest::newRow("the first broken rule wins")
            << ""
            << ""
            << "0"
            << "0"
            << "0" << Addons{{"", "x"}} << "Item name is required";
        // The price of 0 and the used code 12 are both wrong, which pins the order of those two
        // rules.
        QTest::newRow("price before code") << "Veg Roll"
                                           << "Snacks"
                                           << "0"
                                           << ""
                                           << "12" << none << "Enter a valid price";
    }
    // Fills the form with one row of the table, expects save() to return false, and then compares
    // the menu in memory, the items in the database, the audit count and the finished signal with
    // what they were before.
    void itemFormRefusals() {
        QFETCH(QString, name);
        QFETCH(QString, cat);
        QFETCH(QString, price);
        QFETCH(QString, half);
        QFETCH(QString, code);
        QFETCH(Addons, addons);
        QFETCH(QString, message);
        Counter c;
        const auto before = c.state->menu().size();
        const int audits = c.auditCount();
        ItemFormController form;
        form.setState(c.state.get());
        // Attached before save() so that a signal sent during it is counted. finished is what
        // closes the form, so a refusal must not send it.
        QSignalSpy finished(&form, &ItemFormController::finished);
        fill(form, name, cat, price, half, code, addons);
        QVERIFY(!form.save());
        QCOMPARE(form.error(), message);
        QCOMPARE(c.state->menu().size(), before);
        // The database is compared with the count taken from memory, which also shows that the two
        // agree.
        QCOMPARE(c.store.db->menuItems().size(), before);
        QCOMPARE(c.auditCount(), audits);
        QCOMPARE(finished.count(), 0);
    }

    // What a valid form stores, add-on rows as checked.
    void itemFormSaves_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<Addons>("addons");
        QTest::addColumn<QString>("half");
        QTest::addColumn<QString>("stored"); // code|half|add-ons
        // A row with neither name nor price is what remains when add-on is tapped and nothing
        // typed, so it is skipped.
        QTest::newRow("only an empty add-on row") << "20" << Addons{{"", ""}} << ""
                                                  << "20|-|";
        // Blanks count as empty in both fields, and skipping the rows around it must not disturb
        // the real one.
        QTest::newRow("blank rows around a real one")
            << "20" << Addons{{" ", " "}, {"Extra cheese", "20"}, {"", ""}} << ""
            << "20|-|Extra cheese=20";
        // A name without a price is valid and stored as 0, while a price without a name is
        // refused.
        QTest::newRow("empty add-on price is free") << "20" << Addons{{"Onions", ""}} << ""
                                                    << "20|-|Onions=0";
        // A blank code is allowed and stores no code at all, shown as a dash in the expected text.
        QTest::newRow("no code") << " " << Addons{} << ""
                                 << "-|-|";
        QTest::newRow("half price") << "20" << Addons{} << "55.5"
                                    << "20|55.5|";
    }
    void itemFormSaves() {
        QFETCH(QString, code);
        QFETCH(Addons, addons);
        QFETCH(QString, half);
        QFETCH(QString, stored);
        Counter c;
        ItemFormController form;
        form.setState(c.state.get());
        QSignalSpy finished(&form, &ItemFormController::finished);
        // The name has blanks around it. It is stored trimmed, which is why the item is looked up
        // as "Veg Roll" below.
        fill(form, " Veg Roll ", "Snacks", "90", half, code, addons);
        QVERIFY2(form.save(), qPrintable(form.error()));
        QCOMPARE(finished.count(), 1);
        const MenuItem m = c.item("Veg Roll");
        QStringList addonTexts;
        for (const Addon& a : m.addons)
            addonTexts << a.n + '=' + QString::number(a.p);
        // Folds code, half price and add-ons into one text, with a dash for a value that is not
        // set. Code 20, no half price and cheese at 20 give "20|-|Extra cheese=20".
        QCOMPARE(QStringLiteral("%1|%2|%3")
                     .arg(m.code ? QString::number(*m.code) : "-",
                          m.halfPrice ? QString::number(*m.halfPrice) : "-", addonTexts.join(',')),
                 stored);
        QCOMPARE(m.price, 90.0);
        QCOMPARE(m.category, "Snacks");
        // The audit line writes the amount with one decimal, while the form shows whole prices
        // without any.
        QCOMPARE(c.lastAudit(), "Menu item added|Veg Roll Rs 90.0");
    }

    // An ItemFormController that never gets an item id is a form for a new item. This pins what it
    // shows before anything is typed.
    void newItemStartsWithDefaults() {
        Counter c;
        ItemFormController form;
        form.setState(c.state.get());
        QVERIFY(form.isNew());
        QCOMPARE(form.title(), "Add item");
        QCOMPARE(form.name(), "");
        QCOMPARE(form.code(), "1"); // codes 3, 7 and 12 are used
        // No category is chosen beforehand; -1 stands for that, and saving in this state is
        // refused with "Category is required".
        QCOMPARE(form.categoryIndex(), -1);
        // Recorded categories come first in stored order, the hidden Secret among them, then
        // Chaat, which is known only from its item. The last entry is an action and not a
        // category.
        QCOMPARE(form.categoryChoices(),
                 (QStringList{"Snacks", "Drinks", "Secret", "Chaat", "+ New category..."}));
        QCOMPARE(form.price(), "");
        QCOMPARE(form.halfPrice(), "");
        QCOMPARE(form.gst(), 5);
        // Compares the labels alone; the rate chosen at the start, 5, is checked just above.
        QCOMPARE(titles(form.gstChoices(), "label"),
                 (QStringList{"0%", "5%", "12%", "18%", "28%"}));
        QVERIFY(form.veg());
        QCOMPARE(form.vegSubtitle(), "Green mark");
        form.setVeg(false);
        QCOMPARE(form.vegSubtitle(), "Non-veg (red mark)");
        QVERIFY(form.inStock());
        QVERIFY(form.addons().isEmpty());
        QVERIFY(!form.hasPhoto());
        QCOMPARE(form.photoButtonText(), "Add photo");
        QVERIFY(form.photoUrl().isEmpty());
    }

    // Checks both orders of setting up the form: the id before the state here, the state before
    // the id for the second form. Either way the fields must end up filled from the item.
    void editStartsWithTheItem() {
        Counter c;
        ItemFormController form;
        form.setItemId(c.item("Paneer Tikka").id); // before the state, as QML may set them
        form.setState(c.state.get());
        QVERIFY(!form.isNew());
        QCOMPARE(form.title(), "Edit item");
        QCOMPARE(form.name(), "Paneer Tikka");
        QCOMPARE(form.code(), "12");
        QCOMPARE(form.category(), "Snacks");
        QCOMPARE(form.categoryIndex(), 0);
        // Whole amounts appear without decimals, 180 and not 180.0, while 60.5 and 7.5 keep
        // theirs.
        QCOMPARE(form.price(), "180");
        QCOMPARE(form.halfPrice(), "100");
        QCOMPARE(form.addons(),
                 (QVariantList{QVariantMap{{"name", "Extra cheese"}, {"price", "20"}},
                               QVariantMap{{"name", "Mint dip"}, {"price", "7.5"}}}));
        QCOMPARE(form.deleteText(),
                 "\"Paneer Tikka\" will be removed from the menu. Old bills are not changed.");

        ItemFormController lassi;
        lassi.setState(c.state.get());
        lassi.setItemId(c.item("Lassi").id);
        QCOMPARE(lassi.price(), "60.5");
        QCOMPARE(lassi.category(), "Drinks");
    }

    // The search for a code already in use has to leave out the item being edited. Otherwise a
    // change of price alone would be refused because of the item's own code 12.
    void savingOwnCodeIsAccepted() {
        Counter c;
        ItemFormController form;
        form.setState(c.state.get());
        form.setItemId(c.item("Paneer Tikka").id);
        form.setPrice("200");
        QVERIFY2(form.save(), qPrintable(form.error()));
        QCOMPARE(c.item("Paneer Tikka").code.value_or(0), qint64(12));
        QCOMPARE(c.item("Paneer Tikka").price, 200.0);
        // Saving an existing item at another price is logged as a price change with both amounts,
        // not as an added item.
        QCOMPARE(c.lastAudit(), "Price changed|Paneer Tikka: Rs 180.0 to Rs 200.0");
    }

    // The offered code is only a suggestion in the field until the form is saved; saving without
    // touching it stores 1 on the item.
    void itemWithoutCodeIsOfferedTheNextFree() {
        Counter c;
        ItemFormController form;
        form.setState(c.state.get());
        form.setItemId(c.item("Lassi").id);
        QCOMPARE(form.code(), "1");
        QVERIFY(form.save());
        QCOMPARE(c.item("Lassi").code.value_or(0), qint64(1));
    }

    void atMostSixAddonRows() {
        Counter c;
        ItemFormController form;
        form.setState(c.state.get());
        // This signal tells the screen to rebuild its add-on rows. It must come when rows are
        // added but not while typing, since a rebuilt row would lose the cursor.
        QSignalSpy rows(&form, &ItemFormController::addonRowsChanged);
        for (int i = 0; i < 6; ++i) {
            QVERIFY(form.canAddAddon());
            form.addAddon();
        }
        QVERIFY(!form.canAddAddon());
        // The seventh call is ignored: there are still six rows, and no further signal is sent.
        form.addAddon();
        QCOMPARE(form.addons().size(), 6);
        QCOMPARE(rows.count(), 6);
        form.setAddonName(2, "Cheese"); // typing does not rebuild the rows
        QCOMPARE(rows.count(), 6);
        form.removeAddon(0);
        QVERIFY(form.canAddAddon());
        // Cheese was typed into row 2 and moved up to row 1 when row 0 was removed.
        QCOMPARE(form.addons()[1].toMap()["name"].toString(), "Cheese");
    }

    // addCategory returns the refusal to show under the dialog's field, or an empty text on
    // success. A success also selects the new category in the form; a refusal leaves the choice
    // alone.
    void newCategoryFromTheForm() {
        Counter c;
        ItemFormController form;
        form.setState(c.state.get());
        QSignalSpy changed(&form, &ItemFormController::changed);
        // Names are compared without regard to case, so "snacks" is the existing Snacks.
        QCOMPARE(form.addCategory("snacks"), "This category already exists");
        QCOMPARE(form.category(), "");
        QCOMPARE(form.addCategory("all"), "\"All\" is already used for the full list");
        QCOMPARE(form.addCategory(" "), "Enter a category name");
        QCOMPARE(form.addCategory("  Rolls "), "");
        QCOMPARE(form.category(), "Rolls");
        QVERIFY(changed.count() > 0);
        // Snacks, Drinks and Secret hold places 0 to 2. The new record comes next at 3, before
        // Chaat, which has no record.
        QCOMPARE(form.categoryChoices().mid(3, 3),
                 (QStringList{"Rolls", "Chaat", "+ New category..."}));
        QCOMPARE(form.categoryIndex(), 3);
    }

    // Picking a photo copies the file into the store's image folder at once, before the item is
    // saved. The copy is named after the clock's milliseconds and keeps the extension as written,
    // here in capitals.
    void photoIsCopiedIntoTheItemImages() {
        Counter c;
        QTemporaryDir elsewhere;
        const QString picked = writePicture(elsewhere.filePath("Dosa Plate.PNG"));
        ItemFormController form;
        form.setState(c.state.get());
        fill(form, "Masala Dosa", "Snacks", "120", "", "", {});
        QVERIFY(form.usePhoto(QUrl::fromLocalFile(picked)));
        // The expected name reads the same test clock as the form. This works because that clock
        // stands still until a test advances it.
        const QString copy =
            QStringLiteral("%1/%2.PNG").arg(c.imagesFolder()).arg(c.store.clock.nowMs());
        QCOMPARE(form.image(), copy);
        QCOMPARE(form.photoUrl(), QUrl::fromLocalFile(copy));
        QCOMPARE(form.photoButtonText(), "Change photo");
        // The copy is byte for byte the picked file, not a picture decoded and saved again.
        QCOMPARE(fileBytes(copy), fileBytes(picked));
        QVERIFY(form.save());
        const MenuItem m = c.item("Masala Dosa");
        QCOMPARE(m.image.value_or(""), copy);
        // Saving fills the second picture field from the file as well, so the item carries the
        // picture itself and not just a path.
        QVERIFY(m.imageB64 && !m.imageB64->isEmpty());
        QVERIFY(QFile::exists(picked)); // the picked file is only read
    }

    // A file without an extension gets .jpg for its copy. Picking again while the clock stands
    // still must not overwrite the first copy, so the number in the name goes up by one.
    void photoWithoutExtensionIsAJpg() {
        Counter c;
        QTemporaryDir elsewhere;
        const QString picked = writePicture(elsewhere.filePath("camera"), "JPG");
        ItemFormController form;
        form.setState(c.state.get());
        QVERIFY(form.usePhoto(QUrl::fromLocalFile(picked)));
        QCOMPARE(form.image(),
                 QStringLiteral("%1/%2.jpg").arg(c.imagesFolder()).arg(c.store.clock.nowMs()));
        // A second pick in the same millisecond gets its own name.
        QVERIFY(form.usePhoto(QUrl::fromLocalFile(picked)));
        QCOMPARE(form.image(),
                 QStringLiteral("%1/%2.jpg").arg(c.imagesFolder()).arg(c.store.clock.nowMs() + 1));
    }

    // One row for each kind of refusal, with its own reason after the common beginning. The first
    // column tells the test which kind of address to prepare.
    void unusablePicturesAreRefused_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "missing"
                                 << "Could not use that picture: the file does not exist";
        QTest::newRow("folder") << "folder"
                                << "Could not use that picture: it is not a file";
        QTest::newRow("text") << "text"
                              << "Could not use that picture: it is not a picture";
        QTest::newRow("web address") << "web"
                                     << "Could not use that picture: only files on this device "
                                        "can be used";
    }
    void unusablePicturesAreRefused() {
        QFETCH(QString, what);
        QFETCH(QString, message);
        Counter c;
        QTemporaryDir elsewhere;
        // Used as it is for the "missing" row, since nothing creates this file; the other rows
        // replace the address.
        QUrl url = QUrl::fromLocalFile(elsewhere.filePath("gone.png"));
        if (what == "folder") {
            // The folder has a picture's name, so the extension alone cannot tell it from a file.
            QDir(elsewhere.path()).mkdir("pics.png");
            url = QUrl::fromLocalFile(elsewhere.filePath("pics.png"));
        } else if (what == "text") {
            // Text under a picture's extension: the refusal has to come from looking at the
            // content.
            QFile f(elsewhere.filePath("notes.jpg"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a picture at all");
            f.close();
            url = QUrl::fromLocalFile(f.fileName());
        } else if (what == "web") {
            url = QUrl("https://example.com/dosa.jpg");
        }
        ItemFormController form;
        form.setState(c.state.get());
        QVERIFY(!form.usePhoto(url));
        QCOMPARE(form.error(), message);
        QVERIFY(!form.hasPhoto());
        // A refused pick must not leave a copy behind. A folder that was never created also lists
        // as empty.
        QVERIFY(QDir(c.imagesFolder()).entryList(QDir::Files).isEmpty());
    }

    // Copies the form made and did not keep do not pile up in the data folder.
    void unsavedCopiesAreRemoved() {
        // The inner blocks decide when a form is destroyed, and the checks after them look at what
        // it left on disk: the unused first copy goes, the picture of the saved item stays.
        Counter c;
        QTemporaryDir elsewhere;
        const QString picked = writePicture(elsewhere.filePath("a.png"));
        QString first, second;
        {
            ItemFormController form;
            form.setState(c.state.get());
            fill(form, "Idli", "Snacks", "50", "", "", {});
            QVERIFY(form.usePhoto(QUrl::fromLocalFile(picked)));
            first = form.image();
            // Moves the clock on, so the second copy gets a name taken from a later time.
            c.store.clock.advance(std::chrono::milliseconds(5));
            QVERIFY(form.usePhoto(QUrl::fromLocalFile(picked)));
            second = form.image();
            // While the form is open both copies exist, since it is not yet settled which one will
            // be kept.
            QVERIFY(QFile::exists(first) && QFile::exists(second));
            QVERIFY(form.save());
        }
        QVERIFY(!QFile::exists(first));
        QVERIFY(QFile::exists(second));
        QCOMPARE(c.item("Idli").image.value_or(""), second);
        {
            ItemFormController form; // picked, then the form is left
            form.setState(c.state.get());
            QVERIFY(form.usePhoto(QUrl::fromLocalFile(picked)));
            first = form.image();
        }
        // Nothing was saved, so the copy has to go with the form. The picture of Idli lies in the
        // same folder and must survive.
        QVERIFY(!QFile::exists(first));
        QVERIFY(QFile::exists(second)); // a saved item's picture stays
    }

    // Saves an item with a picture, then edits it in a second form. Removing the photo changes the
    // form at once and the item on saving.
    void removingThePhotoForgetsIt() {
        Counter c;
        QTemporaryDir elsewhere;
        ItemFormController form;
        form.setState(c.state.get());
        fill(form, "Vada", "Snacks", "30", "", "", {});
        QVERIFY(form.usePhoto(QUrl::fromLocalFile(writePicture(elsewhere.filePath("v.png")))));
        QVERIFY(form.save());
        ItemFormController edit;
        edit.setState(c.state.get());
        edit.setItemId(c.item("Vada").id);
        QVERIFY(edit.hasPhoto());
        edit.removePhoto();
        QVERIFY(!edit.hasPhoto());
        QCOMPARE(edit.photoButtonText(), "Add photo");
        QVERIFY(edit.save());
        // The path and the embedded picture both have to be cleared; if one stayed behind, the
        // item would still hold a picture.
        QVERIFY(!c.item("Vada").image);
        QVERIFY(!c.item("Vada").imageB64);
    }

    // deleteItem() asks nothing itself; the question belongs to the screen's dialog. Deleting also
    // has to take the item out of open orders.
    void deleteAfterConfirmation() {
        Counter c;
        // Puts two Lassi on table 4. The cart's key is the item id times 1000, so an id of 10
        // would be held under 10000.
        c.state->change(4, c.item("Lassi").id * 1000, 2);
        ItemFormController form;
        form.setState(c.state.get());
        form.setItemId(c.item("Lassi").id);
        QSignalSpy finished(&form, &ItemFormController::finished);
        form.deleteItem();
        QCOMPARE(finished.count(), 1);
        for (const MenuItem& m : c.state->menu())
            QVERIFY(m.name != "Lassi");
        QCOMPARE(c.lastAudit(), "Menu item deleted|Lassi");
        // Lassi was the only thing on the table, so with it gone the table counts as free.
        QCOMPARE(c.state->statusOf(4), "free");
    }

    // Checks how the list groups and words the items. Sections and their items are nested lists of
    // maps, which is why the steps below unpack them with toMap() and toList().
    void menuListByCategory() {
        Counter c;
        MenuManageController menu;
        menu.setState(c.state.get());
        QVERIFY(!menu.empty());
        const QVariantList sections = menu.sections();
        // Hidden Secret is left out; Chaat has no record and comes after the recorded ones.
        QCOMPARE(titles(sections, "title"), (QStringList{"SNACKS", "DRINKS", "CHAAT"}));
        const QVariantList snacks = sections[0].toMap()["items"].toList();
        // The code stands before the name, and an item without one, such as Lassi, shows its name
        // alone.
        QCOMPARE(titles(snacks, "title"), QStringList{"12 · Paneer Tikka"});
        QCOMPARE(titles(snacks, "line"), QStringList{"₹180 · Half ₹100 · GST 5%"});
        const QVariantMap lassi = sections[1].toMap()["items"].toList()[0].toMap();
        QCOMPARE(lassi["title"].toString(), "Lassi");
        // An amount with a fraction is shown with two decimals, 60.5 as ₹60.50, while a whole one
        // like ₹180 has none. The half price part is left out when there is none.
        QCOMPARE(lassi["line"].toString(), "₹60.50 · GST 5%");
        QVERIFY(lassi["veg"].toBool());
        const QVariantMap puri = sections[2].toMap()["items"].toList()[0].toMap();
        QVERIFY(!puri["veg"].toBool());
        QCOMPARE(puri["title"].toString(), "3 · Pani Puri");
    }

    // The switch on the list has no save step: one call changes the item, writes the audit entry
    // and sends changed once.
    void stockSwitchSavesAtOnce() {
        Counter c;
        MenuManageController menu;
        menu.setState(c.state.get());
        QSignalSpy changed(&menu, &MenuManageController::changed);
        menu.setInStock(c.item("Lassi").id, false);
        QVERIFY(!c.item("Lassi").inStock);
        QCOMPARE(c.lastAudit(), "Stock switch|Lassi: out of stock");
        QCOMPARE(changed.count(), 1);
        // Section 1 is Drinks and Lassi is its one item, so this reads the row the screen would
        // now draw.
        QVERIFY(!menu.sections()[1].toMap()["items"].toList()[0].toMap()["inStock"].toBool());
    }

    // Rows the menu cannot be read from are left out, and the screen says how many.
    void unreadableItemsNotice_data() {
        QTest::addColumn<QStringList>("damaged"); // names of sample items given bad add-ons
        QTest::addColumn<QString>("notice");
        QTest::newRow("none") << QStringList{} << "";
        QTest::newRow("one") << QStringList{"Veg Burger"} << "1 item could not be read";
        QTest::newRow("two") << QStringList{"Veg Burger", "Butter Naan"}
                             << "2 items could not be read";
    }
    // Works on the sample menu of a new store, eight items, and not on Counter's. The damage is
    // done before AppState loads, since loading is when an unreadable row is noticed and skipped.
    void unreadableItemsNotice() {
        QFETCH(QStringList, damaged);
        QFETCH(QString, notice);
        TestStore store;
        for (const QString& name : damaged) {
            store.db->exec("UPDATE menu_items SET addons = 'cheese' WHERE name = ?", {name});
            // One expected warning is registered per damaged row, because each registration covers
            // a single message.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Skipping menu item "));
        }
        AppState state(*store.db, store.clock);
        state.load();
        MenuManageController menu;
        menu.setState(&state);
        // Read by property name, the way QML gets it; "1 item" and "2 items" check the singular
        // and the plural.
        QCOMPARE(menu.property("unreadableText").toString(), notice);
        QCOMPARE(state.menu().size(), 8 - static_cast<std::size_t>(damaged.size()));
        QStringList listed;
        for (const QVariant& section : menu.sections())
            listed += titles(section.toMap()["items"].toList(), "title");
        for (const QString& name : damaged)
            QVERIFY(!listed.contains(name));
    }

    // Uses a bare store without Counter, which would add items. Both controllers must report
    // empty, since the screens show their hint text on that.
    void emptyMenu() {
        TestStore store;
        clearSampleMenu(*store.db);
        AppState state(*store.db, store.clock);
        state.load();
        MenuManageController menu;
        menu.setState(&state);
        QVERIFY(menu.empty());
        QVERIFY(menu.sections().isEmpty());
        CategoriesController cats;
        cats.setState(&state);
        QVERIFY(cats.empty());
    }

    void categoryRows() {
        Counter c;
        // A second item in Drinks, so the rows show both the singular "1 item" and the plural "2
        // items".
        c.add("Masala Chai", "Drinks", 20);
        CategoriesController cats;
        cats.setState(c.state.get());
        // The hidden Secret is listed so that it can be shown again; Chaat is missing because it
        // has no record to rename, move or hide.
        QCOMPARE(titles(cats.rows(), "name"), (QStringList{"Snacks", "Drinks", "Secret"}));
        QCOMPARE(titles(cats.rows(), "line"),
                 (QStringList{"1 item", "2 items", "1 item · hidden"}));
        // The tooltip says what the switch will do next, not how things stand, so the hidden row
        // offers to show.
        QCOMPARE(titles(cats.rows(), "tooltip"),
                 (QStringList{"Hide while billing", "Hide while billing", "Show while billing"}));
        // The switch speaks of shown and the record of hidden, so the value is turned round on the
        // way: shown true must store hidden false.
        cats.setShown(c.category("Secret").id, true);
        QVERIFY(!c.category("Secret").hidden);
        QCOMPARE(c.lastAudit(), "Category shown|Secret");
        cats.setShown(c.category("Snacks").id, false);
        QVERIFY(c.state->isHiddenCategory("Snacks"));
        QCOMPARE(titles(cats.rows(), "line")[0], "1 item · hidden");
    }

    void dragReorderStoresTheNewOrder_data() {
        // The target is the index the row ends up at: with three rows, moving 0 to 1 swaps the
        // first two, and 0 to 2 puts the first one last.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("first to last") << 0 << 2 << QStringList{"Drinks", "Secret", "Snacks"};
        QTest::newRow("last to first") << 2 << 0 << QStringList{"Secret", "Snacks", "Drinks"};
        QTest::newRow("one down") << 0 << 1 << QStringList{"Drinks", "Snacks", "Secret"};
        QTest::newRow("nowhere") << 1 << 1 << QStringList{"Snacks", "Drinks", "Secret"};
        // Index 3 lies past the last of three rows; such a move is ignored and the order stays.
        QTest::newRow("off the end") << 0 << 3 << QStringList{"Snacks", "Drinks", "Secret"};
    }
    void dragReorderStoresTheNewOrder() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, order);
        Counter c;
        CategoriesController cats;
        cats.setState(c.state.get());
        // The order is then checked in three places: the controller's rows, the database, and the
        // categories offered while billing.
        cats.move(from, to);
        QCOMPARE(titles(cats.rows(), "name"), order);
        QCOMPARE(c.storedCategoryOrder(), order);
        // The order screen reads the same order, hidden Secret left out.
        QStringList billing = order;
        billing.removeAll("Secret");
        // Billing puts All first, then the visible recorded categories in stored order, then
        // Chaat. Moving the hidden Secret shows there only through the others' order.
        QCOMPARE(c.state->categories(), QStringList{"All"} + billing + QStringList{"Chaat"});
    }

    void categoryNameDialog_data() {
        QTest::addColumn<QString>("category"); // empty: a new one
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("new") << ""
                             << " Rolls "
                             << "";
        QTest::newRow("new empty") << ""
                                   << "  "
                                   << "Enter a category name";
        // One letter more than the 40 allowed.
        QTest::newRow("new too long")
            << "" << QString(41, 'x') << "The name is too long (40 letters at most)";
        QTest::newRow("new all") << ""
                                 << "ALL"
                                 << "\"All\" is already used for the full list";
        // The name is taken by a hidden category and differs only in case; hidden ones count as
        // well when looking for a twin.
        QTest::newRow("new hidden twin") << ""
                                         << "secret"
                                         << "This category already exists";
        // Snacks and snacks are the same name when case is ignored, so the search for a twin must
        // leave out the category being renamed.
        QTest::newRow("rename case only") << "Snacks"
                                          << "snacks"
                                          << "";
        QTest::newRow("rename to another") << "Snacks"
                                           << "Drinks"
                                           << "This category already exists";
        QTest::newRow("rename to all") << "Snacks"
                                       << "All"
                                       << "\"All\" is already used for the full list";
    }
    void categoryNameDialog() {
        QFETCH(QString, category);
        QFETCH(QString, name);
        QFETCH(QString, message);
        Counter c;
        CategoriesController cats;
        cats.setState(c.state.get());
        const QStringList before = c.storedCategoryOrder();
        // An id of 0 asks saveName for a new category, any other renames that one, so a single
        // call serves both uses of the dialog.
        const qint64 id = category.isEmpty() ? 0 : c.category(category).id;
        QCOMPARE(cats.saveName(id, name), message);
        // Three outcomes: a refusal leaves the stored names as they were, a new name is added at
        // the end without its outer blanks, and a rename must be found among the stored names
        // exactly as typed.
        if (!message.isEmpty())
            QCOMPARE(c.storedCategoryOrder(), before);
        else if (category.isEmpty())
            QCOMPARE(c.storedCategoryOrder(), before + QStringList{name.trimmed()});
        else
            QVERIFY(c.storedCategoryOrder().contains(name));
    }

    void deleteCategory_data() {
        QTest::addColumn<QString>("category");
        // Counted on top of Lassi, which is already in Drinks: 0 extra gives "1 item" and 2 extra
        // give "3 items".
        QTest::addColumn<int>("extraItems");
        QTest::addColumn<QString>("message");
        QTest::newRow("one item") << "Drinks" << 0 << "Move its 1 item to another category first";
        QTest::newRow("three items")
            << "Drinks" << 2 << "Move its 3 items to another category first";
        QTest::newRow("empty") << "Empty" << 0 << "";
    }
    void deleteCategory() {
        QFETCH(QString, category);
        QFETCH(int, extraItems);
        QFETCH(QString, message);
        Counter c;
        // Created for every row so that the lookup by name also works in the row that deletes it.
        c.state->addCategory("Empty");
        for (int i = 0; i < extraItems; ++i)
            c.add(QStringLiteral("Juice %1").arg(i), "Drinks", 50);
        CategoriesController cats;
        cats.setState(c.state.get());
        const QStringList before = titles(cats.rows(), "name");
        // A category with items is refused and the message gives their number; nothing is moved or
        // deleted along with it.
        QCOMPARE(cats.remove(c.category(category).id), message);
        if (message.isEmpty()) {
            QVERIFY(!titles(cats.rows(), "name").contains(category));
            // Can name Empty outright, since that is the only row with an empty message.
            QCOMPARE(c.lastAudit(), "Category deleted|Empty");
        } else {
            QCOMPARE(titles(cats.rows(), "name"), before);
        }
    }

    // The store cannot write (its file turned read-only): each action of the menu screens shows
    // the store's message where the screen shows its refusals, nothing stored or shown changes,
    // the item form stays open with what was typed, and the same action goes through once the
    // store can write again.
    void menuActionsTheStoreRefuses_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("message");
        // The wording SQLite gives for a refused write. Each row puts the application's own words
        // for its action before it.
        const QString readOnly = QStringLiteral(": attempt to write a readonly database");
        QTest::newRow("save a new item") << "new item"
                                         << "Could not save the item" + readOnly;
        QTest::newRow("save an edited item") << "edit item"
                                             << "Could not save the item" + readOnly;
        QTest::newRow("stock switch") << "stock"
                                      << "Could not change the stock" + readOnly;
        QTest::newRow("delete an item") << "delete item"
                                        << "Could not delete the item" + readOnly;
        QTest::newRow("new category from the item form") << "form category"
                                                         << "Could not add the category" + readOnly;
        QTest::newRow("add a category") << "add category"
                                        << "Could not add the category" + readOnly;
        QTest::newRow("rename a category") << "rename category"
                                           << "Could not rename the category" + readOnly;
        QTest::newRow("hide a category") << "hide"
                                         << "Could not hide the category" + readOnly;
        QTest::newRow("show a hidden category") << "show"
                                                << "Could not show the category" + readOnly;
        QTest::newRow("reorder the categories") << "reorder"
                                                << "Could not reorder the categories" + readOnly;
        QTest::newRow("delete a category") << "delete category"
                                           << "Could not delete the category" + readOnly;
    }
    // Runs one action twice, first while the store refuses to write and then after it may again.
    // In between it compares the database, the lists on screen, the open form and a cart with what
    // they were before.
    void menuActionsTheStoreRefuses() {
        QFETCH(QString, action);
        QFETCH(QString, message);
        Counter c;
        c.state->addCategory("Empty");
        const qint64 lassi = c.item("Lassi").id;
        // Gives table 4 two Lassi, so that a refused delete can be seen to leave the cart alone.
        c.state->change(4, lassi * 1000, 2);
        MenuManageController menu;
        menu.setState(c.state.get());
        CategoriesController cats;
        cats.setState(c.state.get());
        ItemFormController form;
        form.setState(c.state.get());
        // Only these two actions need an existing item in the form; in the others it stays a form
        // for a new one.
        if (action == "edit item" || action == "delete item")
            form.setItemId(lassi);
        if (action == "new item")
            fill(form, "Veg Roll", "Snacks", "90", "", "20", {});
        if (action == "edit item")
            form.setPrice("75");
        QSignalSpy finished(&form, &ItemFormController::finished);
        // What the screen shows for the action: the form's red line, or the answer that the
        // dialog shows under its field or the screen shows as a toast.
        const auto act = [&]() -> QString {
            // Turned into the same form as the other answers: an empty text on success, the
            // message otherwise.
            if (action == "new item" || action == "edit item")
                return form.save() ? QString() : form.error();
            if (action == "delete item") {
                // Returns nothing, so the outcome is read from the form's error text.
                form.deleteItem();
                return form.error();
            }
            if (action == "stock")
                return menu.setInStock(lassi, false);
            if (action == "form category")
                return form.addCategory("Rolls");
            if (action == "add category")
                return cats.saveName(0, "Rolls");
            if (action == "rename category")
                return cats.saveName(c.category("Snacks").id, "Starters");
            if (action == "hide")
                return cats.setShown(c.category("Snacks").id, false);
            if (action == "show")
                return cats.setShown(c.category("Secret").id, true);
            if (action == "reorder")
                return cats.move(0, 2);
            // What remains is "delete category". An action name added to the table without a
            // branch above would also end up here.
            return cats.remove(c.category("Empty").id);
        };
        // Takes both tables with all their columns and the number of audit entries, so a
        // half-finished write to any of them shows up. Sorting by id makes two readings
        // comparable.
        const auto stored = [&] {
            return std::make_tuple(c.store.db->rows("SELECT * FROM menu_items ORDER BY id"),
                                   c.store.db->rows("SELECT * FROM categories ORDER BY id"),
                                   c.auditCount());
        };
        // This snapshot and the ones below are taken after the preparations and before the store
        // stops writing, so a later difference can come only from the action.
        const auto before = stored();
        const QVariantList sections = menu.sections();
        const QVariantList categoryRows = cats.rows();
        const QStringList choices = form.categoryChoices();
        const QString typedName = form.name();
        const QString typedPrice = form.price();
        const QString typedCategory = form.category();
        // SQLite goes on answering reads in this mode, so the action runs normally up to its first
        // write.
        c.store.db->exec("PRAGMA query_only = ON");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Could not .* : attempt to write"));
        QCOMPARE(act(), message);
        // Lifted before the comparison; the second attempt below needs it.
        c.store.db->exec("PRAGMA query_only = OFF");
        QVERIFY(stored() == before);
        // The controllers must also show the old values, not just the database: a list changed
        // ahead of the failed write would differ here.
        QCOMPARE(menu.sections(), sections);
        QCOMPARE(cats.rows(), categoryRows);
        QCOMPARE(form.categoryChoices(), choices);
        QCOMPARE(form.category(), typedCategory);
        // What was typed has to stay in the form so that the user can try again; the second
        // attempt below saves exactly these values.
        QCOMPARE(form.name(), typedName);
        QCOMPARE(form.price(), typedPrice);
        QCOMPARE(finished.count(), 0);
        // Read with the same key as above, id times 1000. If the delete had cleared the cart
        // before its write failed, the 2 would be gone.
        QCOMPARE(c.state->cartOf(4).value(lassi * 1000), 2);

        // The same action again, with nothing entered anew, must now succeed and change at least
        // one of the stored parts.
        QCOMPARE(act(), "");
        QVERIFY(stored() != before);
        // The message of the failed attempt must not remain on the form after a success.
        QCOMPARE(form.error(), "");
    }
};

// Supplies main() for the test class; the include below brings in its generated meta-object code,
// which a class declared in a .cpp file needs.
QTEST_MAIN(TestMenuScreens)
#include "tst_menuscreens.moc"

/*
 * Opens the management screens (menu, item form, categories, staff, customers, audit) in a real
 * window and works them with simulated clicks, keys and drags. A prepare function fills a store
 * through AppState, Window shows the application on it, and a test then opens a screen by its QML
 * file and finds parts by object name. Results are checked twice where it matters: in what the
 * screen shows, and in AppState or the database behind it. QML warnings and errors gather in the
 * window's problems list, which many tests require to be empty at the end. The seed data is shared
 * knowledge: item counts, category order and the last audit entries in restaurant() are relied on
 * by name or number further down.
 */
#include "support/appwindow.h"
#include "ui/menu/itemformcontroller.h"

#include <QImage>
#include <QQmlProperty>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML module is dropped by the linker unless something refers to its plugin
// class; this import is that reference.
Q_IMPORT_QML_PLUGIN(KelvoraPlugin)

namespace {
// Scans the loaded menu and returns a copy of the first match, so the result stays usable after a
// save changes the list. It also goes stale then: look the item up again to see new values.
MenuItem itemNamed(AppState& state, const QString& name) {
    for (const MenuItem& m : state.menu())
        if (m.name == name)
            return m;
    // qFatal ends the whole test program, so no return is needed here and a misspelt name cannot
    // pass as an empty item.
    qFatal("no item %s", qPrintable(name));
}

// Works like itemNamed, on the category list, which holds hidden categories too: restaurant() adds
// one, and categoryDeleteRefusalIsANotice counts it.
MenuCategory categoryNamed(AppState& state, const QString& name) {
    for (const MenuCategory& c : state.categoryList())
        if (c.name == name)
            return c;
    qFatal("no category %s", qPrintable(name));
}

// A restaurant with a menu, categories (one hidden), staff, customers with and without bills,
// and an audit log.
void restaurant(TestStore& store, AppState& s) {
    // The sample menu of a new store gives way to this one.
    store.db->exec("UPDATE menu_items SET deleted = 1");
    store.db->exec("UPDATE categories SET deleted = 1");
    // The two statements above went straight to the database, so AppState has to read it again
    // before anything is added.
    s.load();
    s.addStaff("Anil Mehta", Role::Admin, "1111");
    s.addStaff("Priya Sharma", Role::Manager, "2222");
    s.addStaff("Suresh Yadav", Role::Waiter, "4444");
    s.login("1111");
    // The order of these names becomes the stored order. The drag test and the index check in
    // categoryChoiceSurvivesStateChanges depend on it.
    for (const char* c : {"Starters", "Main Course", "Breads", "Beverages", "Chef Specials"})
        s.addCategory(c);
    // Counts up through the capture by reference, so the nine items get codes 1 to 9 without a
    // gap. itemFormTypedOnScreen needs that: the next code offered is 10, and after saving it the
    // next free one is 11.
    int code = 1;
    auto add = [&](const char* name, const char* cat, double price, bool veg,
                   std::optional<double> half = std::nullopt, std::vector<Addon> addons = {}) {
        MenuItem m;
        m.name = name;
        m.category = cat;
        m.price = price;
        m.gst = 5;
        m.veg = veg;
        m.halfPrice = half;
        m.addons = std::move(addons);
        m.code = code++;
        // True stores a new item; the picture below is saved with false, which updates the item
        // already there.
        s.saveItem(m, true);
    };
    // Starters gets exactly three items, the number the refused delete names in its message.
    add("Paneer Tikka", "Starters", 240, true, 140, {{"Extra cheese", 30}, {"Mint dip", 0}});
    add("Chicken 65", "Starters", 260, false);
    add("Hara Bhara Kabab", "Starters", 210, true);
    add("Dal Makhani", "Main Course", 220, true, 130);
    add("Butter Chicken", "Main Course", 320, false, 190);
    add("Butter Naan", "Breads", 45, true);
    add("Masala Chai", "Beverages", 30, true);
    add("Sweet Lassi", "Beverages", 70.5, true);
    add("Mutton Rogan Josh", "Chef Specials", 420, false);
    s.setCategoryHidden(categoryNamed(s, "Chef Specials"), true);
    // A picture for the first item, as the form would have copied it in.
    QDir(store.folder()).mkpath("item_images");
    QImage photo(240, 180, QImage::Format_RGB32);
    photo.fill(QColor(214, 120, 52));
    const QString photoPath = store.folder() + "/item_images/1749544402000.png";
    photo.save(photoPath);
    // The copy carries the stored id along with the changed picture path, so saving it updates
    // this item.
    MenuItem paneer = itemNamed(s, "Paneer Tikka");
    paneer.image = photoPath;
    s.saveItem(paneer, false);
    s.setInStock(itemNamed(s, "Chicken 65"), false);
    // Two at 250 make 500, 5 percent of that is 25, and together they are 525. The bill lines
    // below carry the same 2, 250 and 5, so change the numbers in both places.
    Totals t{500, 25, 0, 0, 0, 525, 2};
    store.db->saveBill({"Asha Rao", "9845012345", false}, {{"Dal Makhani", 2, 250, 5}}, "Cash", "",
                       "Anil Mehta", 0, 1, t);
    store.db->saveBill({"Kiran", "9000000003", false}, {{"Dal Makhani", 2, 250, 5}}, "UPI", "",
                       "Anil Mehta", 0, 2, t);
    // The highest id is the bill saved last, Kiran's. Voiding it leaves Kiran with no valid bill
    // while Asha Rao keeps hers, which gives the two customer detail shots different content.
    store.db->voidBill(store.db->rows("SELECT MAX(id) AS id FROM bills")[0]["id"].toLongLong(),
                       "Wrong table", "Priya Sharma");
    s.saveCustomer("Kiran", "9000000003");
    s.saveCustomer("Meena Iyer", "9000000002");
    // Nobody has this PIN, so the login fails and leaves an audit entry. Together with the
    // customer saved before it and the line written after it, it forms the three newest entries
    // that auditBorders reads; an audited action added below would shift them.
    s.login("9999");
    s.audit("Bill voided", "INV/25-26/0002, Rs 525, reason: Wrong table, approved by Priya");
}

// The same with nothing in it but its owner.
void emptyRestaurant(TestStore& store, AppState& s) {
    store.db->exec("UPDATE menu_items SET deleted = 1");
    store.db->exec("UPDATE categories SET deleted = 1");
    s.load();
    // Someone must exist with this PIN before the login that follows can succeed, so even the
    // empty restaurant has one member of staff.
    s.addStaff("Anil Mehta", Role::Admin, "1111");
    s.login("1111");
}

// The application's window on that restaurant, or, when KELVORA_SHOTS_DATA names a data folder,
// on a copy of that one; screens are opened over the shell as the application opens them.
struct Window : AppWindow {
    // The seeded flag has an effect only while no demo folder is named; with one, both values give
    // the copy of that folder. The demo data is signed in with 1111, so its staff must include
    // that PIN. The clock gets a fixed start instead of the time of the run.
    explicit Window(bool seeded = true)
        : AppWindow(demo().isEmpty()
                        ? PrepareStore(seeded ? restaurant : emptyRestaurant)
                        : PrepareStore([](TestStore&, AppState& s) { s.login("1111"); }),
                    localTime(2025, 6, 10, 14, 3, 22), demo()) {}
    // Static because the constructor calls it while working out the base's arguments, before any
    // part of the object exists. An unset variable gives an empty string, which selects the seeded
    // store.
    static QString demo() { return qEnvironmentVariable("KELVORA_SHOTS_DATA"); }
    QQuickItem* open(const QString& url, const QVariantMap& properties = {}) {
        return openScreen(url, properties);
    }
    // Goes past AppState. Tests use it to check what was really stored, or to change rows without
    // the application noticing until load() is called.
    Db& database() { return *store.db; }
    MenuItem item(const QString& name) { return itemNamed(state, name); }
    MenuCategory category(const QString& name) { return categoryNamed(state, name); }
};

// One row of the table in everyScreenLoadsCleanly: which page to open, with which properties, and
// optionally which popup to open on top of it. An empty dialog name means the page alone is shown.
struct Screen {
    QString shot;
    QString url;
    QVariantMap properties;
    QString dialog;        // a popup of the screen to open, by object name
    QVariantList openArgs; // calls openWith/openFor(args...) instead of open()
};
} // namespace

// Each test builds its own Window and so its own store, which means the tests may run alone or in
// any order. Qt Test calls a slot ending in _data first, to collect the rows for the test of the
// same name.
class TestManageScreensQml : public QObject {
    Q_OBJECT

private slots:
    // Walks a table of screens at a wide and a narrow size, opening, photographing and closing one
    // after another in the same window. The problems list is checked after each screen, so a
    // failure carries the name of the shot that caused it.
    void everyScreenLoadsCleanly() {
        Window w;
        // Checked before anything touches the window, since a failed load leaves nothing to point
        // to and the problems list holds the reason.
        QVERIFY2(w.window, qPrintable(w.problems.join('\n')));
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        // Taken by position, as is the customer below, so neither list may be empty here.
        const qint64 paneer = w.state.menu().front().id;
        const Row regular = w.state.customerDirectory().front();
        // An itemId of 0 opens the form for a new item, a real id opens it for editing. The ids
        // are read once before the loops; nothing in the loops saves, so they stay right for both
        // sizes.
        const std::vector<Screen> screens{
            {"menu", "MenuManageScreen.qml", {}, {}, {}},
            {"item-new", "ItemFormScreen.qml", {{"itemId", 0}}, {}, {}},
            {"item-edit", "ItemFormScreen.qml", {{"itemId", paneer}}, {}, {}},
            {"item-newcategory", "ItemFormScreen.qml", {}, "newCategoryDialog", {""}},
            {"item-delete", "ItemFormScreen.qml", {{"itemId", paneer}}, "confirmDelete", {}},
            {"categories", "CategoriesScreen.qml", {}, {}, {}},
            {"categories-rename",
             "CategoriesScreen.qml",
             {},
             "nameDialog",
             {QVariantMap{{"id", w.category("Starters").id}, {"name", "Starters"}}}},
            {"staff", "StaffScreen.qml", {}, {}, {}},
            {"staff-add", "StaffScreen.qml", {}, "addStaffDialog", {}},
            {"staff-reset", "StaffScreen.qml", {}, "resetPinDialog", {1, "New PIN for Anil Mehta"}},
            {"customers", "CustomersScreen.qml", {}, {}, {}},
            {"customers-add", "CustomersScreen.qml", {}, "addCustomerDialog", {}},
            {"customer-detail",
             "CustomerDetailScreen.qml",
             {{"phone", regular.value("phone")}, {"name", regular.value("name")}},
             {},
             {}},
            {"customer-detail-voided",
             "CustomerDetailScreen.qml",
             {{"phone", "9000000003"}, {"name", "Kiran"}},
             {},
             {}},
            {"audit", "AuditScreen.qml", {}, {}, {}},
        };
        for (const QSize& size : {QSize(1280, 800), QSize(400, 860)}) {
            w.window->resize(size);
            for (const Screen& s : screens) {
                QQuickItem* page = w.open(s.url, s.properties);
                QVERIFY2(page, qPrintable(s.url + '\n' + w.problems.join('\n')));
                // Stays null for a row without a dialog, which is also how the closing step
                // further down knows there is nothing to close.
                QObject* popup = nullptr;
                if (!s.dialog.isEmpty()) {
                    popup = page->findChild<QObject*>(s.dialog);
                    QVERIFY2(popup, qPrintable(s.dialog));
                    // Without arguments a dialog is opened by openEmpty, with arguments by
                    // openWith; three dialogs depart from that below. So addStaffDialog gets
                    // openEmpty(), newCategoryDialog gets openWith with one value, and
                    // resetPinDialog gets openFor with two.
                    const char* method = s.openArgs.isEmpty() ? "openEmpty" : "openWith";
                    if (s.dialog == "resetPinDialog")
                        method = "openFor";
                    // The confirmation has nothing to fill in, so the popup's own open() is
                    // enough.
                    if (s.dialog == "confirmDelete")
                        method = "open";
                    QObject* target = popup;
                    if (s.dialog == "nameDialog") { // opened the way its Rename button does
                        method = "rename";
                        target = page;
                    }
                    // invokeMethod returns false when no method has this name and these
                    // parameters, so a function renamed in QML fails here and not later as a popup
                    // that never opens. Untyped QML parameters are QVariants, hence the Q_ARG
                    // type.
                    bool called = false;
                    if (s.openArgs.size() == 2)
                        called = QMetaObject::invokeMethod(target, method,
                                                           Q_ARG(QVariant, s.openArgs[0]),
                                                           Q_ARG(QVariant, s.openArgs[1]));
                    else if (s.openArgs.size() == 1)
                        called = QMetaObject::invokeMethod(target, method,
                                                           Q_ARG(QVariant, s.openArgs[0]));
                    else
                        called = QMetaObject::invokeMethod(target, method);
                    QVERIFY2(called, qPrintable(s.dialog));
                    // A popup reports opened only once its enter transition has finished. Waiting
                    // for it keeps the shot from catching the dialog half faded in.
                    QTRY_VERIFY(popup->property("opened").toBool());
                }
                w.shot(s.shot);
                if (popup)
                    QMetaObject::invokeMethod(popup, "close");
                // Takes the page off again so that the next row starts from the bare shell; the
                // depth of 0 checked after the loops proves that opens and closes matched.
                w.closeTop();
                QVERIFY2(w.problems.isEmpty(), qPrintable(s.shot + '\n' + w.problems.join('\n')));
            }
        }
        // The whole item form, top to bottom.
        w.window->resize(400, 1500);
        w.open("ItemFormScreen.qml", {{"itemId", paneer}});
        w.shot("item-edit-whole");
        w.closeTop();
        QCOMPARE(w.depth(), 0);
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }

    // Follows the real buttons and watches the depth, the number of screens lying over the shell:
    // 1 for the list, 2 for whatever it opens, 1 again after going back.
    void navigatorOpensTheMenuScreens() {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        w.open("MenuManageScreen.qml");
        w.click("openCategories");
        QCOMPARE(w.depth(), 2);
        QVERIFY(w.find("category_Starters"));
        w.click("back");
        // Polled because the screen may leave a little after the click has been handled.
        QTRY_COMPARE(w.depth(), 1);
        w.click("addItem");
        QCOMPARE(w.depth(), 2);
        QCOMPARE(w.text("save"), "Save item");
        w.closeTop();
        w.click(QStringLiteral("item_%1").arg(w.item("Dal Makhani").id));
        QCOMPARE(w.depth(), 2);
        // The filled name field shows that the tapped row passed on its own id, not merely that
        // some form opened.
        QCOMPARE(w.find("name")->property("text").toString(), "Dal Makhani");
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }

    void stockSwitchOnTheList() {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        w.open("MenuManageScreen.qml");
        const qint64 naan = w.item("Butter Naan").id;
        w.click(QStringLiteral("stock_%1").arg(naan));
        QVERIFY(!w.item("Butter Naan").inStock);
        // The switch is looked up again by name, since a change of the menu may rebuild the row it
        // sits in.
        QVERIFY(!w.find(QStringLiteral("stock_%1").arg(naan))->property("checked").toBool());
        w.click(QStringLiteral("stock_%1").arg(naan));
        QVERIFY(w.item("Butter Naan").inStock);
    }

    // The store cannot write (its file turned read-only): a flipped switch goes back to what
    // is stored and the toast says why; once the store can write, the same switch goes through.
    void switchesTheStoreRefuses_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("message");
        QTest::newRow("stock of an item")
            << "MenuManageScreen.qml"
            << "Could not change the stock: attempt to write a readonly database";
        // Breads starts out shown, so flipping its switch asks to hide it and the message speaks
        // of hiding.
        QTest::newRow("category shown while billing")
            << "CategoriesScreen.qml"
            << "Could not hide the category: attempt to write a readonly database";
    }
    void switchesTheStoreRefuses() {
        if (!qEnvironmentVariableIsEmpty("KELVORA_SHOTS_DATA"))
            QSKIP("the demo restaurant has other items");
        QFETCH(QString, screen);
        QFETCH(QString, message);
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        w.open(screen);
        const bool menu = screen == "MenuManageScreen.qml";
        const QString naan = QStringLiteral("stock_%1").arg(w.item("Butter Naan").id);
        // Clicks the switch and returns it, or returns null without clicking when it is not there.
        // Category rows use the same name for their switches, so "shown" is searched for inside
        // the Breads row only.
        const auto flip = [&] {
            QQuickItem* flipped = menu ? w.find(naan) : w.find("shown", w.find("category_Breads"));
            if (flipped)
                QTest::mouseClick(w.window, Qt::LeftButton, {}, w.centre(flipped));
            return flipped;
        };
        // Has the same sense as the switch: true means in stock, or shown while billing. Both
        // start true, must still be true after the refusal, and turn false once the write goes
        // through.
        const auto stored = [&] {
            return menu ? w.item("Butter Naan").inStock : !w.state.isHiddenCategory("Breads");
        };

        // With query_only on, SQLite answers writes on this connection with its read-only error
        // while reads go on working, so the screen can still fetch what is stored.
        w.database().exec("PRAGMA query_only = ON");
        // Has to be announced before the click that causes it. The test also fails if the warning
        // never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Could not .* : attempt to write"));
        QQuickItem* flipped = flip();
        QVERIFY(flipped);
        QTRY_COMPARE(w.text("toast"), message);
        QVERIFY(flipped->property("checked").toBool());
        QVERIFY(stored());
        w.shot(menu ? "menu-stock-refused" : "categories-switch-refused");

        w.database().exec("PRAGMA query_only = OFF");
        QVERIFY(flip());
        QTRY_VERIFY(!stored());
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }

    // A stored row that cannot be read is left out of the list, and a notice says so.
    void unreadableItemNoticeOnTheList() {
        if (!qEnvironmentVariableIsEmpty("KELVORA_SHOTS_DATA"))
            QSKIP("the demo restaurant has no damaged row");
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        const qint64 chicken = w.item("Chicken 65").id;
        w.open("MenuManageScreen.qml");
        QVERIFY(!w.find("unreadableNotice"));
        QVERIFY(w.find(QStringLiteral("item_%1").arg(chicken)));
        // SQLite keeps text that is not a number even in a numeric column, which gives a row whose
        // price cannot be read.
        w.database().exec("UPDATE menu_items SET price = 'two sixty' WHERE id = ?", {chicken});
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Skipping menu item "));
        // The row was damaged behind AppState's back; this reload is where it is met, logged and
        // skipped, so the expected warning is registered first.
        w.state.load();
        QTRY_VERIFY(w.find("unreadableNotice"));
        QCOMPARE(w.text("unreadableNotice"), "1 item could not be read");
        QVERIFY(!w.find(QStringLiteral("item_%1").arg(chicken)));
        QVERIFY(w.find(QStringLiteral("item_%1").arg(w.item("Butter Naan").id)));
        w.shot("menu-unreadable");
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }

    // Typing into the screen's fields reaches the form; a refusal shows and saves nothing.
    void itemFormTypedOnScreen() {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        w.window->resize(1280, 1500); // the whole form without scrolling
        QQuickItem* page = w.open("ItemFormScreen.qml", {{"itemId", 0}});
        const auto before = w.state.menu().size();
        w.type("name", "Veg Roll");
        w.click("save");
        QCOMPARE(w.text("error"), "Category is required");
        QCOMPARE(w.state.menu().size(), before);
        // The category is set on the form's controller, found as a child of the page, and not
        // picked from the box. The next refusal is then about the price, "9o" with a letter o.
        page->findChild<ItemFormController*>()->setCategory("Starters");
        w.type("price", "9o");
        w.click("save");
        QCOMPARE(w.text("error"), "Enter a valid price");
        // The chooser comes up without complaint and goes away with nothing picked.
        w.click("choosePhoto");
        // Gives the chooser time to appear, so that a complaint from it has reached the problems
        // list before the check.
        QTest::qWait(200);
        w.shot("item-photo-chooser");
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
        QTest::keyClick(w.window, Qt::Key_Escape);
        QTest::qWait(100);
        QVERIFY(!page->findChild<ItemFormController*>()->hasPhoto());
        w.click("addAddon");
        w.type("addonName_0", "Cheese");
        w.type("addonPrice_0", "15");
        w.click("gst_12");
        // A new item starts as veg, so one click makes it non-veg.
        w.click("veg");
        // type() adds to the text already in the field; without clearing it, the price would read
        // "9o90".
        w.find("price")->setProperty("text", "");
        w.type("price", "90");
        w.click("save");
        QTRY_COMPARE(w.depth(), 0);
        const MenuItem roll = w.item("Veg Roll");
        QCOMPARE(roll.price, 90.0);
        QCOMPARE(roll.gst, 12);
        QVERIFY(!roll.veg);
        QCOMPARE(roll.addons, (std::vector<Addon>{{"Cheese", 15}}));
        // Codes 1 to 9 are taken by the seed, so the form offered 10 and the next free code is now
        // 11. A missing code counts as 0 and fails.
        QCOMPARE(roll.code.value_or(0), w.state.nextFreeCode() - 1);
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }

    // The category choice keeps showing what the form holds while the menu changes under it.
    void categoryChoiceSurvivesStateChanges() {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        QQuickItem* page = w.open("ItemFormScreen.qml", {{"itemId", 0}});
        auto* form = page->findChild<ItemFormController*>();
        QQuickItem* box = w.find("category");
        QCOMPARE(box->property("currentIndex").toInt(), -1);
        QCOMPARE(box->property("displayText").toString(), "Choose a category");
        // A new list of choices must not make the box settle on an entry while the form has no
        // category.
        w.state.addCategory("Soups");
        QTest::qWait(20);
        QCOMPARE(box->property("currentIndex").toInt(), -1);
        QCOMPARE(box->property("displayText").toString(), "Choose a category");
        form->setCategory("Breads");
        QCOMPARE(box->property("displayText").toString(), "Breads");
        w.state.renameCategory(w.category("Starters"), "Small Plates");
        w.state.addCategory("Desserts");
        // Lets the event loop run so that updates still queued reach the box before it is checked.
        QTest::qWait(20);
        QCOMPARE(box->property("displayText").toString(), "Breads");
        // The box lists Small Plates, Main Course, Breads, so Breads is index 2; the rename keeps
        // its place and Desserts comes later.
        QCOMPARE(box->property("currentIndex").toInt(), 2);
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }

    void dragReorderStoresTheNewOrder_data() {
        QTest::addColumn<bool>("hold");
        QTest::newRow("by the handle") << false;
        QTest::newRow("hold anywhere") << true;
    }
    void dragReorderStoresTheNewOrder() {
        QFETCH(bool, hold);
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        w.open("CategoriesScreen.qml");
        QQuickItem* row = w.find("category_Starters");
        QVERIFY(row);
        // The handle is gripped 20 pixels from the left edge, the row body at a third of its
        // width. In the second case the press then rests for a second before moving, so that it
        // can count as a hold.
        const QPoint start =
            w.centre(row, QPointF(hold ? row->width() / 3 : 20, row->height() / 2));
        QTest::mousePress(w.window, Qt::LeftButton, {}, start);
        if (hold)
            QTest::qWait(1000);
        // Two rows down, in steps as a finger moves.
        for (int dy = 10; dy <= 150; dy += 10)
            QTest::mouseMove(w.window, start + QPoint(0, dy));
        // Rows lie 74 pixels apart, so 150 is two rows (148) and a little more: Starters goes from
        // index 0 to 2, just below Breads.
        QTest::mouseRelease(w.window, Qt::LeftButton, {}, start + QPoint(0, 150));
        QStringList stored;
        for (const MenuCategory& c : w.database().categories())
            stored << c.name;
        QCOMPARE(stored,
                 (QStringList{"Main Course", "Breads", "Starters", "Beverages", "Chef Specials"}));
        QTRY_VERIFY(w.find("category_Starters"));
        QCOMPARE(w.find("category_Starters")->y(), w.find("category_Breads")->y() + 74);
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }

    void customerAddDialogRefusesAndStays() {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        QQuickItem* page = w.open("CustomersScreen.qml");
        QVERIFY(w.find("customer_9000000002")); // saved, no bills
        QVERIFY(w.find("customer_9000000003")); // saved, all bills voided
        w.click("addCustomer");
        QObject* dialog = page->findChild<QObject*>("addCustomerDialog");
        QTRY_VERIFY(dialog->property("opened").toBool());
        w.type("customerName", "Farah");
        // Nine digits, one short, so accepting must refuse and keep the dialog open. Typing "56"
        // afterwards adds the 5 as tenth digit and drops the 6.
        w.type("customerPhone", "984501234");
        w.click("accept");
        QCOMPARE(w.text("customerError"), "Enter the 10 digit phone number");
        QVERIFY(dialog->property("visible").toBool());
        w.type("customerPhone", "56"); // the field keeps at most 10 characters
        QCOMPARE(w.find("customerPhone")->property("text").toString(), "9845012345");
        w.click("accept");
        QTRY_VERIFY(!dialog->property("visible").toBool());
        // This number also stands on Asha Rao's seeded bill; the name saved here is the one the
        // store must now give for it.
        QCOMPARE(w.database().customerName("9845012345").value_or(""), "Farah");
        QTRY_VERIFY(w.find("customer_9845012345"));
        w.type("search", "MEENA");
        QTRY_VERIFY(!w.find("customer_9845012345"));
        QVERIFY(w.find("customer_9000000002"));
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }

    void categoryDeleteRefusalIsANotice() {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        w.open("CategoriesScreen.qml");
        QQuickItem* row = w.find("category_Starters");
        QVERIFY(row);
        // Searched within the row, since the name "delete" does not say which category it belongs
        // to.
        QQuickItem* remove = w.find("delete", row);
        QVERIFY(remove);
        QTest::mouseClick(w.window, Qt::LeftButton, {}, w.centre(remove));
        QTRY_COMPARE(w.text("toast"), "Move its 3 items to another category first");
        QVERIFY(w.find("category_Starters"));
        // Five includes the hidden Chef Specials.
        QCOMPARE(w.state.categoryList().size(), std::size_t(5));
        w.shot("categories-refused");
    }

    void emptyScreensSayWhatToDo() {
        if (!qEnvironmentVariableIsEmpty("KELVORA_SHOTS_DATA"))
            QSKIP("the demo restaurant is not empty");
        // False selects emptyRestaurant, which has a signed-in owner but no items, categories or
        // customers.
        Window w(false);
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        w.open("MenuManageScreen.qml");
        QCOMPARE(w.text("emptyMenu"), "No items yet. Tap Add item.");
        w.shot("menu-empty");
        w.closeTop();
        w.open("CategoriesScreen.qml");
        QCOMPARE(w.text("emptyCategories"), "No categories yet. Tap Add category.");
        w.shot("categories-empty");
        w.closeTop();
        w.open("CustomersScreen.qml");
        QCOMPARE(w.text("emptyCustomers"),
                 "No customers yet. Tap Add customer, or add a name and phone while billing.");
        w.shot("customers-empty");
        w.closeTop();
        QVERIFY2(w.problems.isEmpty(), qPrintable(w.problems.join('\n')));
    }

    // Relies on the newest entry being listed first and on the last three actions of restaurant():
    // a customer saved, a failed login, a voided bill. The two serious ones share the red border,
    // the ordinary one must not.
    void auditBorders() {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        w.open("AuditScreen.qml");
        QQuickItem* newest = w.find("entry_0");   // "Bill voided"
        QQuickItem* failed = w.find("entry_1");   // "Login failed"
        QQuickItem* customer = w.find("entry_2"); // "Customer saved"
        QVERIFY(newest && failed && customer);
        // The colour belongs to the grouped border property, a dotted path that QQmlProperty
        // resolves and a plain property() call does not.
        const QColor red = QQmlProperty::read(newest, "border.color").value<QColor>();
        QCOMPARE(red, QColor("#D63B3B"));
        QCOMPARE(QQmlProperty::read(failed, "border.color").value<QColor>(), red);
        QVERIFY(QQmlProperty::read(customer, "border.color").value<QColor>() != red);
    }
};

// The class is declared in a .cpp file, so its generated meta-object code has to be included below
// for the slots to be found and linked.
QTEST_MAIN(TestManageScreensQml)
#include "tst_managescreensqml.moc"

#include "support/appwindow.h"
#include "support/testprinter.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KelvoraPlugin)

// Stored text is shown as it was typed: markup in a name is never read as markup (an image in
// it would make the program fetch its address), and a name of megabytes is cut on screen.
namespace {
constexpr qint64 tea = 1000;

struct Collector {
    int withMarkup = 0;
    QStringList richlyDrawn;

    // Every visible text item holding markup must draw it as plain text.
    void look(QQuickItem* item) {
        if (!item || !item->isVisible())
            return;
        if (QByteArray(item->metaObject()->className()) == "QQuickText") {
            const QString text = item->property("text").toString();
            if (text.contains(QLatin1String("<img"))) {
                ++withMarkup;
                if (item->property("textFormat").toInt() != Qt::PlainText)
                    richlyDrawn << text.left(80);
            }
        }
        for (QQuickItem* child : item->childItems())
            look(child);
    }
};
} // namespace

class TestStoredText : public QObject {
    Q_OBJECT

private slots:
    void markupInNamesIsShownAsText() {
        TestPrinter listener;  // a web server the markup points at: it must see nobody
        const QString markup = // short enough for a category name
            QStringLiteral("<img src=http://127.0.0.1:%1/>").arg(listener.port()) + "%1";
        AppWindow w([&](AppState& s) {
            s.setSetting("biz_name", markup.arg("Spice"));
            QVERIFY(!s.addStaff(markup.arg("Anil"), Role::Admin, "1111"));
            QVERIFY(!s.addCategory(markup.arg("Soups")));
            MenuItem item = *s.menuItem(1);
            item.name = markup.arg("Tea");
            s.saveItem(item, false);
            s.audit("Note", markup.arg("audit"));
        });
        QVERIFY(w.ready());
        Collector seen;
        QTest::qWait(300);
        seen.look(w.window->contentItem()); // the PIN screen, before anyone signs in

        w.state.login("1111");
        QVERIFY(!w.state.saveCustomer(markup.arg("Meera"), "9876500001"));
        w.state.change(4, tea, 2);
        w.state.customerOf(4).name = markup.arg("Meera");
        w.state.customerOf(4).phone = "9876500001";
        w.state.customerChanged(4);
        for (int tab = 1; tab <= 4; ++tab) {
            w.key(Qt::Key(Qt::Key_0 + tab), Qt::AltModifier);
            QTest::qWait(200);
            seen.look(w.window->contentItem());
        }
        w.call("openPlace", 4);
        QTRY_VERIFY(w.find("orderScreen"));
        QTest::qWait(200);
        seen.look(w.window->contentItem());
        w.key(Qt::Key_Escape);
        for (const char* screen :
             {"MenuManageScreen.qml", "CategoriesScreen.qml", "StaffScreen.qml",
              "CustomersScreen.qml", "AuditScreen.qml", "BusinessScreen.qml"}) {
            QMetaObject::invokeMethod(w.window, "openScreen", Q_ARG(QVariant, QString(screen)),
                                      Q_ARG(QVariant, QVariantMap()));
            QTest::qWait(300);
            seen.look(w.window->contentItem());
            w.evalWindow("stack.pop()");
        }
        QTest::qWait(500); // a fetch would have connected by now
        QCOMPARE(listener.accepted, 0);
        QVERIFY2(seen.richlyDrawn.isEmpty(), qPrintable(seen.richlyDrawn.join('\n')));
        QVERIFY2(seen.withMarkup >= 8, qPrintable(QString::number(seen.withMarkup)));
    }

    // A name of ten megabytes (from another device, or pasted before names had a limit) is
    // cut on the order screen; a field takes at most its length.
    void aHugeNameIsCutOnScreen() {
        const QString huge = QStringLiteral("Masala Chai ") + QString(10'000'000, QChar('a'));
        AppWindow w([&](AppState& s) {
            s.addStaff("Ravi", Role::Cashier, "3333");
            MenuItem item = *s.menuItem(1);
            item.name = huge;
            s.saveItem(item, false);
            s.login("3333");
            s.change(4, tea, 1);
        });
        QVERIFY(w.ready());
        w.openTable(4);
        QTRY_VERIFY(w.find("orderScreen"));
        QStringList shown;
        std::function<void(QQuickItem*)> look = [&](QQuickItem* item) {
            const QString text = item->property("text").toString();
            if (text.contains(QLatin1String("Masala Chai")))
                shown << text;
            for (QQuickItem* child : item->childItems())
                look(child);
        };
        look(w.window->contentItem());
        QVERIFY(!shown.isEmpty());
        for (const QString& text : shown)
            QVERIFY2(text.size() <= 200 && text.endsWith(QChar(0x2026)), qPrintable(text.left(40)));

        w.keys("x");
        QQuickItem* search = w.find("search");
        search->setProperty("text", QString());
        QMetaObject::invokeMethod(search, "insert", Q_ARG(int, 0), Q_ARG(QString, huge));
        QVERIFY(search->property("text").toString().size() <= 120);
    }
};

QTEST_MAIN(TestStoredText)
#include "tst_storedtext.moc"

/*
 * Checks how per-person printer choices are read from the JSON setting "print_routes", resolved to
 * a printer and written back. The table-driven tests push stored text through the parser, a loaded
 * state and the lookup with its fallback. The remaining tests change a route first, then read it
 * back from the state and the lookup. A new Loaded is built for each run, so a run starts from
 * just the routes it names.
 */
#include "state/appstate.h"
#include "state/printroutes.h"
#include "support/testcounter.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
// JSON written with single quotes, which read better here than escaped double quotes.
QString json(const char* text) {
    // Swaps every single quote, so a text passed here cannot hold an apostrophe: {'Ravi':1}
    // becomes {"Ravi":1}.
    return QString::fromUtf8(text).replace(QLatin1Char('\''), QLatin1Char('"'));
}

// A state loaded from a store holding `routes` under "print_routes" (nothing stored when null).
struct Loaded : TestCounter {
    explicit Loaded(const QString& routes = QString())
        : TestCounter([routes](Db& db) {
              // isNull, not isEmpty: an empty but non-null text is still saved, so a missing
              // setting and an empty one stay separate cases.
              if (!routes.isNull())
                  db.saveSetting("print_routes", routes);
          }) {}
};
} // namespace

class TestPrintRoutes : public QObject {
    Q_OBJECT

private slots:
    void parsing_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("routes"); // as written back
        QTest::newRow("empty object") << "{}"
                                      << "{}";
        // The expected text keeps Ravi before Asha, so routes stay in stored order and are not
        // sorted by name.
        QTest::newRow("two people")
            << json("{'Ravi':{'kot':'bill'},'Asha':{'bill':'kot','kot':'kot'}}")
            << json("{'Ravi':{'kot':'bill'},'Asha':{'bill':'kot','kot':'kot'}}");
        QTest::newRow("any text is read as it is")
            << json("{'Ravi':{'kot':'printer 3'}}") << json("{'Ravi':{'kot':'printer 3'}}");
        QTest::newRow("bad JSON") << json("{'Ravi':{'kot':'bill'}") << "{}";
        QTest::newRow("empty text") << ""
                                    << "{}";
        QTest::newRow("a list") << json("[{'Ravi':{'kot':'bill'}}]") << "{}";
        QTest::newRow("a text") << json("'Ravi'") << "{}";
        QTest::newRow("null") << "null"
                              << "{}";
        // Ravi's entry is well formed, yet it goes too: one bad person empties the whole result.
        QTest::newRow("a person who is not an object")
            << json("{'Ravi':{'kot':'bill'},'Asha':'kot'}") << "{}";
        QTest::newRow("a value that is not a text voids every route")
            << json("{'Ravi':{'kot':'bill'},'Asha':{'bill':1}}") << "{}";
        QTest::newRow("null value") << json("{'Ravi':{'kot':null}}") << "{}";
    }
    // The same text must give the same routes when parsed directly and when read through a loaded
    // state.
    void parsing() {
        QFETCH(QString, stored);
        QFETCH(QString, routes);
        QCOMPARE(printRoutesJson(parsePrintRoutes(stored)), routes);
        Loaded l(stored);
        QCOMPARE(printRoutesJson(printRoutes(*l.state)), routes);
    }

    void routeFor_data() {
        QTest::addColumn<QString>("stored"); // null: nothing stored
        QTest::addColumn<QString>("by");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("printer");
        // Ravi's two printers are swapped, so a routed answer always differs from the fallback,
        // which is the kind's own name.
        const QString ravi = json("{'Ravi':{'kot':'bill','bill':'kot'}}");
        QTest::newRow("no routes stored") << QString() << "Ravi"
                                          << "kot"
                                          << "kot";
        QTest::newRow("routed KOT") << ravi << "Ravi"
                                    << "kot"
                                    << "bill";
        QTest::newRow("routed bill") << ravi << "Ravi"
                                     << "bill"
                                     << "kot";
        QTest::newRow("no name: the kind's own printer") << ravi << ""
                                                         << "kot"
                                                         << "kot";
        QTest::newRow("no name, bill") << ravi << QString() << "bill"
                                       << "bill";
        QTest::newRow("person without routes") << ravi << "Asha"
                                               << "kot"
                                               << "kot";
        QTest::newRow("names are matched exactly") << ravi << "ravi"
                                                   << "kot"
                                                   << "kot";
        QTest::newRow("kind without a route") << json("{'Ravi':{'bill':'kot'}}") << "Ravi"
                                              << "kot"
                                              << "kot";
        // The parser keeps such a name; it is the lookup that falls back to the kind.
        QTest::newRow("neither bill nor kot") << json("{'Ravi':{'kot':'printer 3'}}") << "Ravi"
                                              << "kot"
                                              << "kot";
        QTest::newRow("upper case is not a printer") << json("{'Ravi':{'kot':'BILL'}}") << "Ravi"
                                                     << "kot"
                                                     << "kot";
        QTest::newRow("bad JSON") << json("{'Ravi':{'kot':'bill'") << "Ravi"
                                  << "kot"
                                  << "kot";
        QTest::newRow("a value that is not a text")
            << json("{'Ravi':{'kot':'bill'},'Asha':{'kot':true}}") << "Ravi"
            << "kot"
            << "kot";
        QTest::newRow("a person that is not an object")
            << json("{'Ravi':{'kot':'bill'},'Asha':[]}") << "Ravi"
            << "kot"
            << "kot";
    }
    void routeFor() {
        QFETCH(QString, stored);
        QFETCH(QString, by);
        QFETCH(QString, kind);
        QFETCH(QString, printer);
        Loaded l(stored);
        // The leading :: is needed: inside the class the plain name finds the test slot, which
        // takes no arguments.
        QCOMPARE(::routeFor(*l.state, by, kind), printer);
    }

    void setRouteStoresAndNotifies() {
        Loaded l(json("{'Asha':{'bill':'kot'}}"));
        // The spy must exist before the first setRoute, since it counts just the signals sent
        // after it is connected.
        QSignalSpy changed(l.state.get(), &AppState::changed);
        setRoute(*l.state, "Ravi", "kot", "bill");
        QCOMPARE(changed.count(), 1);
        // A new person goes after those already stored.
        const QString expected = json("{'Asha':{'bill':'kot'},'Ravi':{'kot':'bill'}}");
        QCOMPARE(l.state->s("print_routes"), expected);
        // The database is read as well as the state, so a change kept in memory alone would fail
        // here.
        QCOMPARE(l.store.db->loadSettings().value("print_routes"), expected);
        QCOMPARE(::routeFor(*l.state, "Ravi", "kot"), "bill");
        QCOMPARE(::routeFor(*l.state, "Ravi", "bill"), "bill");
        QCOMPARE(::routeFor(*l.state, "Asha", "bill"), "kot");

        // Choosing the kind's own printer stores an explicit route; it does not remove the entry.
        setRoute(*l.state, "Ravi", "kot", "kot");
        QCOMPARE(l.state->s("print_routes"), json("{'Asha':{'bill':'kot'},'Ravi':{'kot':'kot'}}"));
        QCOMPARE(changed.count(), 2);
    }

    void setRouteOverUnreadableRoutes() {
        Loaded l(json("{'Asha':{'bill':7}}"));
        // The number 7 voids the stored routes, so setRoute starts from none and Asha's entry is
        // gone afterwards.
        setRoute(*l.state, "Ravi", "bill", "kot");
        QCOMPARE(l.state->s("print_routes"), json("{'Ravi':{'bill':'kot'}}"));
    }

    void namesKeepTheirCharacters() {
        Loaded l;
        // The quotes must be escaped in the JSON and the other letters must survive the round
        // trip, or the lookup by the same name would miss.
        setRoute(*l.state, "Müller \"Chef\" 李", "kot", "bill");
        QCOMPARE(::routeFor(*l.state, "Müller \"Chef\" 李", "kot"), "bill");
        QCOMPARE(printRoutes(*l.state).size(), 1u);
    }
};

QTEST_MAIN(TestPrintRoutes)
#include "tst_printroutes.moc"

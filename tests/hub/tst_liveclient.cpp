// A client device without a network: its queue of commands for the main device, numbered and
// stored before anything is sent; the snapshots that replace its view of the orders, except
// where its own change is still on the way; and the status line they give.
#include "livedevice.h"
#include "state/livereceived.h"

#include <QRegularExpression>
#include <QtTest>
#include <set>

using namespace std::chrono;

namespace {
// A waiter's phone signed in with a staff login; it reaches no server.
struct Phone : LiveDevice {
    Phone() { signIn(); }
    // Writes the settings of a signed-in phone directly, lets the state load them, and only then
    // resets the client and applies the snapshot with the menu.
    void signIn() {
        state->saveLocal("hub_mode", "cloud");
        state->saveLocal("staff_token", "t");
        state->saveLocal("staff_name", "Ravi");
        state->saveLocal("staff_role", "waiter");
        state->applyStaffSession();
        hub->client().reset();
        // The main device's menu: this device's own is never shown while it is a client.
        const Json tea = {{"id", 1},     {"uid", "tea-uid"}, {"name", "Masala Tea"},
                          {"price", 15}, {"gst", 5},         {"category", "Drinks"},
                          {"veg", 1},    {"in_stock", 1}};
        // This snapshot has a menu but no "carts", so a new or restarted phone begins with no
        // orders of the main device.
        snapshot(
            {{"ageMs", 0}, {"version", "v1"}, {"static", Json{{"items", Json::array({tea})}}}});
    }
    // Hides the base restart, so that a test calling it gets a phone that is signed in and has a
    // menu again.
    void restart() {
        LiveDevice::restart(false);
        signIn();
    }
    // A failed QVERIFY2 returns from this helper only: the snapshot is then not applied, but the
    // calling test runs on with the failure recorded.
    void snapshot(Json answer) {
        Parsed<ReceivedSnapshot> parsed = parseSnapshot(answer);
        QVERIFY2(parsed.ok(), qPrintable(parsed.error));
        hub->client().applySnapshot(*parsed.value);
    }
    // One order at Table 4. With qty 2 its lines are {"1000": 2}. The order uid stays "o4", so
    // successive snapshots describe the same order with another quantity.
    Json carts(qint64 qty) const {
        return {
            {"4", {{"order", "o4"}, {"lines", {{std::to_string(key), qty}}}, {"state", "new"}}}};
    }
    // A line that is absent counts as zero, so this also works when the table has no order.
    qint64 qty() const { return state->cartOf(4).value(key, 0); }
    LiveClient& client() { return hub->client(); }

    // Item id 1 times 1000, to match the tea in signIn().
    qint64 key = 1000;
};
} // namespace

class TestLiveClient : public QObject {
    Q_OBJECT

private slots:
    void commandsAreNumberedAndStoredBeforeTheyAreSent() {
        Phone p;
        p.state->change(4, p.key, 1);
        p.state->change(4, p.key, 1);
        p.state->setOrderState(4, "ready");
        // The phone's own view changes at once, before any server has answered.
        QCOMPARE(p.qty(), 2);
        QCOMPARE(p.state->stateOf(4), "ready");
        const std::vector<Json> queued = p.client().unsentCommands();
        QCOMPARE(queued.size(), 3u);
        const QString cid = p.state->s("staff_cid");
        QVERIFY(!cid.isEmpty());
        for (std::size_t i = 0; i < queued.size(); ++i) {
            QCOMPARE(textMember(queued[i], "cid"), cid);
            // Numbers start at 1 and have no gaps: the two adds are 1 and 2, the state change is
            // 3.
            QCOMPARE(queued[i]["seq"].get<qint64>(), qint64(i) + 1);
        }
        // An add carries the change and not the new total, so two taps are two commands with a
        // delta of 1 each.
        QCOMPARE(queued[0]["type"], "add");
        QCOMPARE(queued[0]["delta"], 1);
        QCOMPARE(queued[2]["state"], "ready");

        // Nothing of the main device's orders is stored here; the queue is.
        p.restart();
        QCOMPARE(p.qty(), 0);
        QCOMPARE(p.client().unsentCommands(), queued);
        p.state->change(5, p.key, 1);
        // The numbering goes on after the restart. Starting again at 1 would make a new command
        // look like one the main device has already handled.
        QCOMPARE(p.client().unsentCommands().back()["seq"], 4);
    }

    void aSentCommandWaitsForItsOutcome() {
        Phone p;
        p.state->change(4, p.key, 1);
        p.state->change(4, p.key, 1);
        // The command carries the item's uid from the main device's menu.
        QCOMPARE(p.client().unsentCommands().front()["item"]["uid"], "tea-uid");
        // The argument is the command's number. Command 1 leaves the unsent list but is still
        // remembered, also after the restart, because its outcome is not known.
        p.client().sent(1);
        p.restart();
        QCOMPARE(p.client().unsentCommands().size(), 1u);
        QCOMPARE(p.client().unsentCommands().front()["seq"], 2);
        QVERIFY(p.client().waiting(4)); // until the main device answers
        QCOMPARE(p.client().commandNote(4), "Sent to the counter");
        // The clock moves by exactly the limit, so reaching it is enough to change the note.
        p.store.clock.advance(milliseconds(LiveClient::unconfirmedAfterMs));
        QCOMPARE(p.client().commandNote(4), "The counter has not confirmed");
    }

    // A command the relay refuses for good says why and gives the place back to the main
    // device's view.
    void aDroppedCommandShowsWhyAndReleasesThePlace() {
        Phone p;
        p.state->change(4, p.key, 1);
        // Dropping needs no word from the main device: the place stops waiting at once, and the
        // next snapshot decides what it shows.
        p.client().dropped(1, "The order is too large.");
        QVERIFY(!p.client().waiting(4));
        QCOMPARE(p.client().commandNote(4), "Not done: The order is too large.");
        p.snapshot({{"ageMs", 0}, {"carts", Json::object()}});
        QCOMPARE(p.state->stateOf(4), "free");
        // The reason outlives the order, so the waiter can still read it when the table is free
        // again.
        QCOMPARE(p.client().commandNote(4), "Not done: The order is too large.");
    }

    void aChangeOnItsWayIsNotUndoneByAnOlderSnapshot() {
        Phone p;
        p.snapshot({{"ageMs", 0}, {"carts", p.carts(1)}});
        QCOMPARE(p.qty(), 1);
        // The phone now shows 2 while the main device still reports 1. The snapshots below differ
        // in what they say about command 1.
        p.state->change(4, p.key, 1);
        QVERIFY(p.client().waiting(4));
        p.snapshot({{"ageMs", 0}, {"carts", p.carts(1)}});
        QCOMPARE(p.qty(), 2); // still queued
        p.client().sent(1);
        const QString cid = p.state->s("staff_cid");
        // "applied" gives the last number handled for each client id. Here it is 0, below the
        // waiting command 1, so the snapshot is older than the change and must not overwrite it.
        p.snapshot({{"ageMs", 0}, {"carts", p.carts(1)}, {"applied", {{toUtf8(cid), 0}}}});
        QCOMPARE(p.qty(), 2); // sent, not yet applied
        // A refused change comes back as the main device has it once it was handled, with the
        // reason.
        p.snapshot({{"ageMs", 0},
                    {"carts", p.carts(1)},
                    {"applied", {{toUtf8(cid), 1}}},
                    {"refused", {{toUtf8(cid), {{"1", "Another order is now at Table 4"}}}}}});
        QCOMPARE(p.qty(), 1);
        QVERIFY(!p.client().waiting(4));
        QCOMPARE(p.client().commandNote(4), "Not done: Another order is now at Table 4");
        // This is command 2. Once "applied" reaches 2 without a refusal, the note turns to "Done".
        p.state->change(4, p.key, 1);
        p.client().sent(2);
        p.snapshot({{"ageMs", 0}, {"carts", p.carts(2)}, {"applied", {{toUtf8(cid), 2}}}});
        QCOMPARE(p.client().commandNote(4), "Done");
        // Paid on the main device: "Done" leaves with the order; a refusal would have stayed.
        p.snapshot({{"ageMs", 0}, {"carts", Json::object()}, {"applied", {{toUtf8(cid), 2}}}});
        QCOMPARE(p.client().commandNote(4), "");
        // Paid on the main device: the place leaves the view.
        p.snapshot({{"ageMs", 0}, {"carts", Json::object()}, {"applied", {{toUtf8(cid), 1}}}});
        QCOMPARE(p.state->stateOf(4), "free");
    }

    void screensAreToldOnlyOfVisibleChanges() {
        Phone p;
        // The spy starts after the constructor, so the snapshot with the menu is not counted.
        QSignalSpy changed(p.state.get(), &AppState::changed);
        p.snapshot({{"ageMs", 100}, {"carts", p.carts(1)}});
        p.snapshot({{"ageMs", 900}, {"carts", p.carts(1)}});
        // The second snapshot differs from the first only in its age, 900 instead of 100, so it
        // gives no signal. The change from 1 to 2 below does.
        QCOMPARE(changed.size(), 1);
        p.snapshot({{"ageMs", 900}, {"carts", p.carts(2)}});
        QCOMPARE(changed.size(), 2);
    }

    // The rows sit on both sides of each limit: an age of 90,000 ms is still fine and 95,000 is
    // offline, a battery of 20% is low and 21% is not.
    void statusLineOfAClient_data() {
        QTest::addColumn<qint64>("ageMs");
        QTest::addColumn<QString>("mainName");
        QTest::addColumn<QVariant>("battery");
        QTest::addColumn<bool>("charging");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("alert");
        QTest::addColumn<bool>("canTransact");
        // An invalid QVariant stands for a main device that reports no battery; the test then
        // leaves both battery members out of the answer.
        const QVariant none;
        QTest::newRow("all well") << 90'000LL << "" << none << false << "" << false << true;
        QTest::newRow("main silent, named")
            << 95'000LL << "Front counter" << none << false
            << "Main device (Front counter) is offline. Orders and payments are paused." << true
            << false;
        QTest::newRow("main silent, unnamed")
            << 95'000LL << "" << none << false
            << "Main device is offline. Orders and payments are paused." << true << false;
        // A low battery is a warning only: the line appears, but it is no error and payments go
        // on.
        QTest::newRow("low battery")
            << 0LL << "" << QVariant(20) << false
            << "The main device battery is low (20%). Ask someone to plug it in." << false << true;
        // Charging silences the warning, even at 5%.
        QTest::newRow("low battery, charging")
            << 0LL << "" << QVariant(5) << true << "" << false << true;
        QTest::newRow("battery fine") << 0LL << "" << QVariant(21) << false << "" << false << true;
    }
    void statusLineOfAClient() {
        QFETCH(qint64, ageMs);
        QFETCH(QString, mainName);
        QFETCH(QVariant, battery);
        QFETCH(bool, charging);
        QFETCH(QString, line);
        QFETCH(bool, alert);
        QFETCH(bool, canTransact);
        Phone p;
        Json answer = {{"ageMs", ageMs}, {"mainName", toUtf8(mainName)}, {"carts", Json::object()}};
        if (battery.isValid()) {
            answer["mainBattery"] = battery.toInt();
            answer["mainCharging"] = charging;
        }
        p.snapshot(answer);
        const std::optional<StatusLine> status = p.state->statusLine();
        // No status line is compared as an empty text and no alert, so the rows need no separate
        // case for it.
        QCOMPARE(status ? status->text : QString(), line);
        QCOMPARE(status && status->isError, alert);
        QCOMPARE(p.state->canTransact(), canTransact);
    }

    void aFailedPollPausesUntilTheNextSnapshot() {
        Phone p;
        // The result is false because the phone stays signed in; for a replaced sign-in, tested
        // below, it is true.
        QVERIFY(!p.client().failed(HubError{"Cannot reach the server.", false, 0, {}}, true));
        QCOMPARE(p.state->statusLine()->text, "This device is offline. Orders and payments are "
                                              "paused until the internet returns.");
        QVERIFY(!p.state->canTransact());
        // One fresh snapshot is enough to lift the pause.
        p.snapshot({{"ageMs", 0}, {"carts", Json::object()}});
        QVERIFY(p.state->canTransact());
    }

    void aReplacedSignInSignsThePhoneOutWithItsReason() {
        Phone p;
        p.state->change(4, p.key, 1);
        // The change is queued first, to show that signing out clears the orders on view but not
        // the stored queue.
        QVERIFY(p.client().failed(HubError{sessionReplaced, false, 401, {}}, false));
        QVERIFY(!p.state->isStaffPhone());
        QCOMPARE(p.state->signedOutNote().value_or(""),
                 "You were signed out because this sign-in was used on another device.");
        QVERIFY(!p.state->current());
        QCOMPARE(p.state->stateOf(4), "free");
        QCOMPARE(p.store.db->queuedCommands().size(), 1u); // kept for the next sign-in
    }

    void clientIdIsMadeOnceAndSurvivesARestart() {
        Phone p;
        // The id takes its time from the clock at the first clientId() call, so the clock has to
        // be set before that.
        p.store.clock.set(TimePoint(microseconds(1'700'000'000'123'456)));
        // "p", the microseconds in base 36, then a random number below 9973.
        const QString cid = p.client().clientId();
        QVERIFY2(QRegularExpression("^pgqll7vdgzk\\d{1,4}$").match(cid).hasMatch(),
                 qPrintable(cid));
        // An id made again now would have another time part, so an equal id shows that the first
        // one was kept.
        p.store.clock.advance(seconds(5));
        QCOMPARE(p.client().clientId(), cid);
        p.restart();
        QCOMPARE(p.client().clientId(), cid);

        // Another device set up at the same moment gets an id of its own.
        std::set<QString> ids;
        // All five share the same microsecond, so only the random part can tell them apart. Two of
        // them may still be equal, so the test asks only for more than one distinct id.
        for (int i = 0; i < 5; ++i) {
            Phone other;
            other.store.clock.set(TimePoint(microseconds(1'700'000'000'123'456)));
            ids.insert(other.client().clientId());
        }
        QVERIFY(ids.size() > 1);
    }

    void anUnlinkedCounterHasNoStatusLine() {
        TestStore store;
        AppState counter(*store.db, store.clock);
        counter.load();
        counter.startBackground();
        // Being told that the network is out of reach changes nothing for a counter that is not
        // linked: its orders are its own.
        reachHook(false);
        QVERIFY(!counter.statusLine());
        QVERIFY(counter.canTransact());
    }
};

QTEST_MAIN(TestLiveClient)
#include "tst_liveclient.moc"

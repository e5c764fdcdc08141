// Devices of one restaurant syncing through the real server: conflicts, deletions, records
// that never change, the staff PIN clash, the sample menu, photos, a restore into an empty
// folder, a server that stops mid-sync, changes refused for good, and the backup warning.
#include "cloud/syncservice.h"
#include "device.h"
#include "support/serverprocess.h"

#include <QDir>
#include <QImage>
#include <QtTest>

namespace {
// Registration, login and ownerToken share this password, so the direct server calls reach the
// same account as the devices.
const QString password = "secret-pass-1";
int accounts = 0;

// A device with the synchroniser installed, as main wires it.
struct Synced : Device {
    explicit Synced(const QString& base, const QString& name = {}) : Device(base, name) {}
    // The state belongs to the base part, which is built before this member and destroyed after
    // it, so the synchroniser has a living state throughout its own life.
    SyncService sync{state};

    // Waits until the run reports its end. An empty result means success, which said() shows as
    // "-" in the comparisons below.
    std::optional<Refusal> syncNow() {
        return run([&](auto done) { sync.syncNow(done); });
    }
    std::optional<Refusal> registerOwner(const QString& email) {
        return run([&](auto done) {
            state.cloudRegister({.name = "Spice Hut", .email = email, .password = password}, done);
        });
    }
    // The tests read the cloud's menu straight after this call, without a syncNow of their own, so
    // they rely on login being finished only when the first pull has been applied.
    std::optional<Refusal> login(const QString& email) {
        return run(
            [&](auto done) { state.cloudLogin({.email = email, .password = password}, done); });
    }
    // Returns a pointer into the state's own menu, or null when no item has that name. Copy the
    // item before changing it, and ask again after a save or a sync, which may rebuild the list.
    const MenuItem* item(const QString& name) const {
        for (const MenuItem& m : state.menu())
            if (m.name == name)
                return &m;
        return nullptr;
    }
    // Sorted, so that two devices can be compared whatever order their menus are in.
    QStringList menuNames() const {
        QStringList names;
        for (const MenuItem& m : state.menu())
            names << m.name;
        names.sort();
        return names;
    }
    // The query must name its column n and return at least one row, as a COUNT without grouping
    // does.
    int count(const char* sql) { return store.db->rows(sql)[0]["n"].toInt(); }
    // Sets the device's own clock in milliseconds. Two devices have separate clocks, so a test
    // decides which change counts as newer, whatever order the code runs in.
    void setTime(qint64 ms) { store.clock.set(TimePoint(std::chrono::milliseconds(ms))); }
};

// Leaves out id and uid. The caller passes true to saveItem along with it to add a new item; edits
// start from a copy of an existing one and pass false.
MenuItem newItem(const QString& name, double price) {
    MenuItem m;
    m.name = name;
    m.price = price;
    m.gst = 5;
    m.category = "Snacks";
    m.veg = true;
    return m;
}

// The counter rises before it is used, so each call names a new account and no test meets the
// records of another on the shared server.
QString newEmail() {
    return QStringLiteral("owner%1@sync.test").arg(++accounts);
}

// Forwards to the real client and runs a step after a number of answers have arrived, as a
// server that stops between two requests of one run.
struct InterruptingClient : CloudClient {
    NetworkCloudClient real;
    // Counts down with each answer and fires on reaching zero. With 1 the step runs at the first
    // answer; after that the value stays at 0 and nothing fires again. The initial -1 never fires.
    int answersBeforeStep = -1;
    std::function<void()> step;
    // The step runs before the answer is handed on. The synchroniser sends its next request only
    // after it has the answer, so that request already meets the state the step has made.
    void send(const ApiRequest& request, const QObject* context, ApiDone done) override {
        real.send(request, context, [this, done = std::move(done)](const ApiResult& r) {
            if (answersBeforeStep > 0 && --answersBeforeStep == 0)
                step();
            done(r);
        });
    }
};
} // namespace

// One server serves all the tests, which are kept apart by a new account each. A test that stops
// the server must start it again before it ends. The request and login limits are set high because
// all devices share that server, and many of them log in.
class TestCloudSync : public QObject {
    Q_OBJECT

    // A push over 1 MiB is refused with 413.
    ServerProcess server{
        {"--limit-per-address", "1000", "--limit-per-login", "1000", "--max-body-mb", "1"}};

    // A linked owner device with "Dosa" on its menu, synced.
    std::unique_ptr<Synced> firstDevice(const QString& email) {
        // Returns null on failure, because QVERIFY works only in functions that return nothing.
        // Each caller therefore checks the pointer first. The device's menu also keeps its eight
        // samples beside Dosa.
        auto d = std::make_unique<Synced>(server.baseUrl(), "Front counter");
        if (said(d->registerOwner(email)) != "-")
            return nullptr;
        d->state.saveItem(newItem("Dosa", 80), true);
        if (said(d->syncNow()) != "-")
            return nullptr;
        return d;
    }
    // Logs in past the devices to get a bearer token, with which a test can push records that no
    // device would write, or read what the server holds.
    QString ownerToken(const QString& email) {
        return server.post("/auth/login", {{"email", email}, {"password", password}})
            .json["token"]
            .toString();
    }

private slots:
    // A failure here makes QtTest skip all the tests, and the server's log is shown as the reason.
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.log())); }

    // Times are in milliseconds, so the first two rows differ by one second. A syncs first in
    // every row, which means the order of arrival alone cannot explain the result of the first
    // row.
    void theNewerChangeEndsOnBothDevices_data() {
        QTest::addColumn<qint64>("aAt");
        QTest::addColumn<qint64>("bAt");
        QTest::addColumn<QString>("onA");
        QTest::addColumn<QString>("onB");
        QTest::newRow("A newer") << qint64(1'800'000'002'000) << qint64(1'800'000'001'000)
                                 << "From A"
                                 << "From A";
        QTest::newRow("B newer") << qint64(1'800'000'001'000) << qint64(1'800'000'002'000)
                                 << "From B"
                                 << "From B";
        // A pushes first. Each device keeps what it pulled last: B pulls A's change and then
        // its own, sent back by the server after it.
        QTest::newRow("equal") << qint64(1'800'000'001'000) << qint64(1'800'000'001'000) << "From B"
                               << "From B";
    }
    void theNewerChangeEndsOnBothDevices() {
        QFETCH(qint64, aAt);
        QFETCH(qint64, bAt);
        QFETCH(QString, onA);
        QFETCH(QString, onB);
        const QString email = newEmail();
        auto a = firstDevice(email);
        QVERIFY(a);
        Synced b(server.baseUrl(), "Back counter");
        QCOMPARE(said(b.login(email)), "-");
        QVERIFY(b.item("Dosa"));

        // The copy keeps the identity of the item, so saving it with false changes the shared
        // record instead of adding a second one.
        MenuItem onAItem = *a->item("Dosa");
        onAItem.name = "From A";
        // The clock is set before the save because the change takes its time from it.
        a->setTime(aAt);
        a->state.saveItem(onAItem, false);
        MenuItem onBItem = *b.item("Dosa");
        onBItem.name = "From B";
        b.setTime(bAt);
        b.state.saveItem(onBItem, false);

        // A sends its change, B sends its own and pulls, then A pulls again. In the row where B is
        // newer, A learns of "From B" only in the third run and would still show its own name
        // without it.
        QCOMPARE(said(a->syncNow()), "-");
        QCOMPARE(said(b.syncNow()), "-");
        QCOMPARE(said(a->syncNow()), "-");
        QVERIFY(a->item(onA));
        QVERIFY(b.item(onB));
        // The price was not touched on either device and must survive the conflict.
        QCOMPARE(a->item(onA)->price, 80.0);
    }

    void aDeletionLeavesTheOtherMenuAndKeepsTheRow() {
        const QString email = newEmail();
        auto a = firstDevice(email);
        QVERIFY(a);
        Synced b(server.baseUrl());
        QCOMPARE(said(b.login(email)), "-");
        QVERIFY(b.item("Dosa"));
        a->setTime(1'800'000'000'000);
        a->state.deleteItem(*a->item("Dosa"));
        QCOMPARE(said(a->syncNow()), "-");
        QCOMPARE(said(b.syncNow()), "-");
        // The menu in memory no longer shows the item, while the table still has its row, marked
        // as deleted. The query below goes to the table because item() cannot see such rows.
        QVERIFY(!b.item("Dosa"));
        QCOMPARE(b.count("SELECT COUNT(*) n FROM menu_items WHERE name = 'Dosa' AND deleted = 1"),
                 1);
    }

    // A tampered copy of an audit entry and a day close, pushed later with a newer time, and
    // the same entries pulled twice change nothing where they are stored. (The server keeps
    // only the newest copy of a record, so a device that never had the first one gets that.)
    void dayClosesAndAuditEntriesStayAsFirstStored() {
        const QString email = newEmail();
        auto a = firstDevice(email);
        QVERIFY(a);
        a->state.audit("Drawer opened", "Cash count");
        // The figures agree with each other: 500 opening plus 1000 in cash gives 1500 expected,
        // and 1490 counted leaves a difference of -10. The altered copy below claims 1500 and 0.
        a->store.db->saveDayClose({{"closed_at", "2025-06-10T23:00:00.000"},
                                   {"user_name", "Asha"},
                                   {"opening", 500.0},
                                   {"cash_sales", 1000.0},
                                   {"upi_sales", 0.0},
                                   {"card_sales", 0.0},
                                   {"voided_count", 0},
                                   {"voided_amount", 0.0},
                                   {"expected", 1500.0},
                                   {"counted", 1490.0},
                                   {"diff", -10.0},
                                   {"note", "short"}});
        QCOMPARE(said(a->syncNow()), "-");
        // Both rows are read back for their uid, which the altered copies must carry to be taken
        // for the same records.
        const Row audit =
            a->store.db->rows("SELECT * FROM audit_log WHERE action = 'Drawer opened'")[0];
        const Row close = a->store.db->rows("SELECT * FROM day_close")[0];
        // B logs in before the altered copies are pushed, so it too has stored the first version.
        Synced b(server.baseUrl());
        QCOMPARE(said(b.login(email)), "-");

        // The time and the action stay as they were, so the query below would find this entry even
        // if it had been written over the first one or added beside it.
        QJsonObject tamperedAudit{{"at", audit["at"].toString()},
                                  {"user_name", "Someone"},
                                  {"action", "Drawer opened"},
                                  {"detail", "rewritten"}};
        QJsonObject tamperedClose{{"counted", 1500.0}, {"diff", 0.0}};
        const QJsonArray changes{QJsonObject{{"collection", "audit_log"},
                                             {"id", audit["uid"].toString()},
                                             {"updatedAt", qint64(1'900'000'000'000)},
                                             {"deleted", false},
                                             {"data", tamperedAudit}},
                                 QJsonObject{{"collection", "day_close"},
                                             {"id", close["uid"].toString()},
                                             {"updatedAt", qint64(1'900'000'000'000)},
                                             {"deleted", false},
                                             {"data", tamperedClose}}};
        // Pushed directly with the owner's token, since the devices have no call that rewrites
        // such entries. Checking for 200 makes sure the server took the copies; otherwise the rest
        // would prove nothing.
        QCOMPARE(server.post("/sync/push", {{"changes", changes}}, ownerToken(email)).status, 200);
        for (Synced* d : {a.get(), &b}) {
            // With the cursor back at 0 the run pulls the account from its beginning, so the
            // device meets the altered copies as well as entries it already holds.
            d->state.saveLocal("sync_cursor", "0"); // everything again
            QCOMPARE(said(d->syncNow()), "-");
            const auto audits =
                d->store.db->rows("SELECT * FROM audit_log WHERE action = 'Drawer opened'");
            // A single row rules out a second copy, and the detail and uid below rule out a
            // rewritten one.
            QCOMPARE(audits.size(), 1u);
            QVERIFY2(audits[0]["detail"].toString() == "Cash count",
                     d == a.get() ? "on A" : "on B");
            QCOMPARE(audits[0]["uid"], audit["uid"]);
            const auto closes = d->store.db->rows("SELECT * FROM day_close");
            QCOMPARE(closes.size(), 1u);
            QCOMPARE(closes[0]["counted"].toDouble(), 1490.0);
            QCOMPARE(closes[0]["diff"].toDouble(), -10.0);
        }
    }

    void aStaffPinClashIsSetAsideAndTheRestApplied() {
        const QString email = newEmail();
        auto a = firstDevice(email);
        QVERIFY(a);
        QCOMPARE(said(a->state.addStaff("Ravi", Role::Cashier, "1234")), "-");
        // Another change is queued after the staff member, so the test shows that the pull carries
        // on past the clash.
        a->state.saveItem(newItem("Upma", 60), true);
        QCOMPARE(said(a->syncNow()), "-");

        Synced b(server.baseUrl());
        // Meena takes the same PIN on B before the login, so Ravi's record arrives at a table
        // where that PIN is already in use.
        QCOMPARE(said(b.state.addStaff("Meena", Role::Admin, "1234")), "-");
        QCOMPARE(said(b.login(email)), "-");
        QVERIFY(b.item("Dosa"));
        QVERIFY(b.item("Upma"));
        QStringList names;
        for (const Staff& s : b.state.staff())
            names << s.name;
        // Only Meena is left: the pulled record neither replaced her nor was stored beside her.
        QCOMPARE(names, QStringList{"Meena"});
        QCOMPARE(b.state.rejectedCount(), 1);
        const Row aside = b.store.db->rejectedChanges()[0];
        QCOMPARE(aside["collection"].toString(), "staff");
        QCOMPARE(Json::parse(toUtf8(aside["json"].toString()))["name"], "Ravi");
        // The reason keeps the database's own message about the broken constraint.
        QVERIFY(aside["reason"].toString().contains("UNIQUE"));
        // A change set aside does not make the whole run a failure.
        QVERIFY(!b.state.syncError());
    }

    void aNewDeviceDropsItsSamplesWhenTheCloudHasAMenu() {
        const QString email = newEmail();
        auto a = firstDevice(email);
        QVERIFY(a);
        Synced b(server.baseUrl());
        QVERIFY(b.item("Masala Tea"));
        QCOMPARE(said(b.login(email)), "-");
        QCOMPARE(b.menuNames(), QStringList{"Dosa"});
        // The samples were never uploaded.
        QCOMPARE(said(a->syncNow()), "-");
        QCOMPARE(a->menuNames().size(), 9); // A's own eight samples and Dosa
        // The samples are marked as deleted, not erased, so their eight rows are still in the
        // table.
        QCOMPARE(b.count("SELECT COUNT(*) n FROM menu_items WHERE deleted = 1"), 8);
    }

    // An empty account keeps the samples; the main device's tick promotes and uploads them,
    // and the next device gets them once, in place of its own.
    void theMainDevicePromotesSamplesOfAnEmptyAccount() {
        const QString email = newEmail();
        Synced a(server.baseUrl());
        QCOMPARE(said(a.registerOwner(email)), "-");
        QCOMPARE(a.menuNames().size(), 8);
        // Samples are not queued when the account is made, so registering alone uploads none of
        // them.
        QCOMPARE(a.count("SELECT COUNT(*) n FROM outbox"), 0);
        a.state.saveLocal("live_enabled", "1");
        a.state.startBackground();
        // The flag is awaited before the outbox. The outbox is empty before the promotion too, so
        // waiting for it first would pass at once with nothing done.
        QTRY_COMPARE_WITH_TIMEOUT(a.state.s("samples_promoted"), "1", 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!a.state.syncBusy() && a.state.outboxCount() == 0, 10000);
        // Promotion gives each sample a real change time, so all eight must now lie above 1.
        QCOMPARE(a.count("SELECT COUNT(*) n FROM menu_items WHERE updated_at > 1"), 8);

        Synced b(server.baseUrl());
        QCOMPARE(said(b.login(email)), "-");
        QCOMPARE(b.menuNames(), a.menuNames());
        // Eight and not sixteen: the samples that came with B gave way to the uploaded ones.
        QCOMPARE(b.count("SELECT COUNT(*) n FROM menu_items WHERE deleted = 0"), 8);
    }

    // Items of a file from before change times carry 0; they are a real menu.
    void anUpgradedMenuIsKeptAndUploaded() {
        const QString email = newEmail();
        auto a = firstDevice(email);
        QVERIFY(a);
        Synced old(server.baseUrl());
        // Written straight into the table, because saveItem would give the item a current change
        // time instead of 0.
        old.store.db->exec("INSERT INTO menu_items(name, price, gst, category, veg, uid, "
                           "updated_at) VALUES('Dal Makhani', 180, 5, 'Mains', 1, "
                           "'0123456789abcdef', 0)");
        // The insert went past the state, which has to read the table again before it knows the
        // item.
        old.state.load();
        QCOMPARE(said(old.login(email)), "-");
        // The old item, the cloud's item and the missing sample together show that a real menu is
        // merged with the cloud's, while samples are dropped.
        QVERIFY(old.item("Dal Makhani"));
        QVERIFY(old.item("Dosa"));
        QVERIFY(!old.item("Masala Tea"));
        QCOMPARE(said(a->syncNow()), "-");
        QVERIFY(a->item("Dal Makhani"));
    }

    void photosArriveAsFiles() {
        const QString email = newEmail();
        auto a = firstDevice(email);
        QVERIFY(a);
        QImage picture(640, 480, QImage::Format_RGB32);
        picture.fill(QColor(200, 40, 40));
        const QString path = a->store.folder() + "/dish.png";
        QVERIFY(picture.save(path));
        MenuItem withPhoto = newItem("Thali", 220);
        withPhoto.image = path;
        a->state.saveItem(withPhoto, true);
        // The encoded copy must exist as soon as the item is saved, since it is what other devices
        // receive. The path leads to a file on this device only.
        QVERIFY(a->item("Thali")->imageB64);
        QCOMPARE(said(a->syncNow()), "-");

        Synced b(server.baseUrl());
        QCOMPARE(said(b.login(email)), "-");
        const MenuItem* thali = b.item("Thali");
        QVERIFY(thali && thali->image);
        // The file name uses the id the item has on B, and the folder is B's own, so nothing of
        // A's path is carried over.
        QCOMPARE(
            *thali->image,
            QDir(b.store.folder()).filePath(QString("item_images/restored_%1.jpg").arg(thali->id)));
        QImage restored(*thali->image);
        // The picture is halved from 640 by 480 to 320 by 240 with its proportions kept. The pixel
        // read below is its centre.
        QCOMPARE(restored.size(), QSize(320, 240));
        // JPEG changes colours slightly, so the red of 200 is checked against 180 and not for an
        // exact match.
        QCOMPARE(QColor(restored.pixel(160, 120)).red() > 180, true);
    }

    // Old photos are encoded once, by the tick of a linked device.
    void oldPhotosAreBackedUpOnce() {
        const QString email = newEmail();
        auto a = firstDevice(email);
        QVERIFY(a);
        QImage picture(100, 100, QImage::Format_RGB32);
        picture.fill(Qt::green);
        const QString path = a->store.folder() + "/old.png";
        QVERIFY(picture.save(path));
        // Takes the encoded copy away and leaves the path, which is the form of a photo stored
        // before such copies were made.
        a->store.db->exec("UPDATE menu_items SET image = ?, image_b64 = NULL WHERE name = 'Dosa'",
                          {path});
        a->state.load();
        a->state.startBackground();
        // The flag comes first here too, since the outbox may be empty before the tick has queued
        // the photo.
        QTRY_COMPARE_WITH_TIMEOUT(a->state.s("photos_backfilled"), "1", 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!a->state.syncBusy() && a->state.outboxCount() == 0, 10000);
        QVERIFY(a->item("Dosa")->imageB64);
        Synced b(server.baseUrl());
        QCOMPARE(said(b.login(email)), "-");
        QVERIFY(b.item("Dosa")->image && QFile::exists(*b.item("Dosa")->image));
    }

    void aNewDeviceIsRestoredFromTheCloud() {
        const QString email = newEmail();
        auto a = firstDevice(email);
        QVERIFY(a);
        a->state.setSetting("biz_addr", "12 MG Road");
        a->state.setSetting("bill_host", "10.0.0.9"); // stays on its device
        QCOMPARE(said(a->state.addStaff("Ravi", Role::Cashier, "4321")), "-");
        QCOMPARE(said(a->state.saveCustomer("Asha", "9845012345")), "-");
        // The two Dosa are added and then paid under the same number, 4, which gives the device
        // one bill to upload.
        a->state.change(4, a->item("Dosa")->id * 1000, 2);
        const BillRecord bill = a->state.pay(4, "Cash", "Ravi");
        QCOMPARE(said(a->syncNow()), "-");
        // Taken after A has sent everything, so the pull below lists only what reached the server
        // later, from the new device.
        const QString cursor = a->state.s("sync_cursor");

        Synced fresh(server.baseUrl());
        QCOMPARE(said(fresh.login(email)), "-");
        // What it pulled is not sent back: after the restore the server holds only the new
        // device's own records (its four sample categories).
        const ServerAnswer after = server.get("/sync/pull?since=" + cursor, ownerToken(email));
        QCOMPARE(after.status, 200);
        QStringList sentBack;
        for (const QJsonValue c : after.json["changes"].toArray())
            sentBack << c["collection"].toString();
        // An exact list: a bill, customer or setting sent back by the new device would appear here
        // as an extra name.
        QCOMPARE(sentBack, QStringList(4, "categories"));
        // Read from the store as well as from the state further down, because a restored value
        // must be both written to disk and in use.
        const Settings s = fresh.store.db->loadSettings();
        QCOMPARE(s.value("biz_addr"), "12 MG Road");
        QVERIFY(!s.contains("bill_host"));
        QCOMPARE(fresh.state.s("biz_addr"), "12 MG Road");
        QCOMPARE(fresh.store.db->customerName("9845012345"), std::optional<QString>("Asha"));
        QVERIFY(std::ranges::any_of(fresh.state.staff(),
                                    [](const Staff& st) { return st.name == "Ravi"; }));
        const auto bills = fresh.store.db->rows("SELECT * FROM bills");
        QCOMPARE(bills.size(), 1u);
        const Row mine = a->store.db->rows("SELECT * FROM bills")[0];
        // The row id is left out of the comparison. The series and number are included, since a
        // restored bill must keep the number it was issued with.
        for (const char* column :
             {"uid", "fy", "seq", "series", "total", "lines", "created_at", "mode", "staff"})
            QCOMPARE(bills[0][column], mine[column]);
        QCOMPARE(bills[0]["total"].toLongLong(), bill.totals.total);
        // The restored bill must also count towards the day's total, not merely lie in its table.
        QCOMPARE(fresh.state.today().value("total"), double(bill.totals.total));
        // Equal counts show that the restore loses no audit entry and writes none of its own.
        QCOMPARE(fresh.count("SELECT COUNT(*) n FROM audit_log"),
                 a->count("SELECT COUNT(*) n FROM audit_log"));
    }

    // The server stops between two pushes of one run and starts again: the rows sent stay
    // removed, the rest wait, and after the retry everything is there exactly once.
    void aServerStoppedMidSyncLosesAndDoublesNothing() {
        const QString email = newEmail();
        auto a = firstDevice(email);
        QVERIFY(a);
        InterruptingClient client;
        a->state.setCloudClient(&client);
        // Saved through the store, so the 450 changes wait in the outbox until the test starts the
        // run.
        for (int i = 0; i < 450; ++i)
            a->store.db->saveCustomer(QString::number(9000000000LL + i),
                                      QString("Guest %1").arg(i));
        client.answersBeforeStep = 1; // the first push is answered, the second meets no server
        // A failed comparison in here leaves only this function, not the test around it.
        client.step = [&] { QCOMPARE(server.stop(), 0); };
        const QString failure = said(a->syncNow());
        QCOMPARE(failure, QString::fromUtf8(unreachableText));
        QCOMPARE(a->state.syncError(), std::optional<QString>(failure));
        // A batch holds 200 changes. The first was answered and removed, so 450 less 200 leaves
        // 250 waiting.
        QCOMPARE(a->state.outboxCount(), 250);
        QVERIFY2(server.start(), qPrintable(server.log()));
        // The countdown stands at 0 by now, so this run goes through without stopping the server
        // again.
        QCOMPARE(said(a->syncNow()), "-");
        QCOMPARE(a->state.outboxCount(), 0);
        QVERIFY(!a->state.syncError());

        Synced b(server.baseUrl());
        QCOMPARE(said(b.login(email)), "-");
        // The plain count finds lost and doubled rows, and the count of distinct phones below
        // shows that the 450 are all different customers.
        QCOMPARE(b.count("SELECT COUNT(*) n FROM customers"), 450);
        QCOMPARE(b.count("SELECT COUNT(DISTINCT phone) n FROM customers"), 450);
    }

    // A change the server refuses for good is found by splitting its batch and set aside with
    // the reason; everything queued around it is sent.
    void aChangeRefusedForGoodIsSetAside_data() {
        QTest::addColumn<QString>("collection");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("status");
        // 1,200,000 characters are more than the 1,048,576 bytes of the server's limit, so this
        // change is refused even when it is sent alone.
        QTest::newRow("too large") << "settings"
                                   << "biz_logo" << 1'200'000 << "413";
        // Small enough to pass the limit, but its uid is empty, which the server answers with 400.
        QTest::newRow("malformed") << "customers"
                                   << "" << 10 << "400";
    }
    void aChangeRefusedForGoodIsSetAside() {
        QFETCH(QString, collection);
        QFETCH(QString, uid);
        QFETCH(int, size);
        QFETCH(QString, status);
        const QString email = newEmail();
        auto a = firstDevice(email);
        QVERIFY(a);
        for (int i = 0; i < 120; ++i)
            a->store.db->saveCustomer(QString::number(9100000000LL + i), "Before");
        // Carries both fields, so the same value serves the settings row and the customers row.
        const Json bad{{"value", std::string(size, 'A')}, {"name", std::string(size, 'A')}};
        // Put straight into the outbox between the two groups of customers. The first batch of 200
        // then holds 120 changes before it, the bad one and 79 after it, so splitting has to save
        // good changes on both sides.
        a->store.db->exec("INSERT INTO outbox(collection, uid, updated_at, json) "
                          "VALUES(?, ?, 1800000000000, ?)",
                          {collection, uid, dumpJson(bad)});
        for (int i = 0; i < 100; ++i)
            a->store.db->saveCustomer(QString::number(9200000000LL + i), "After");
        QCOMPARE(said(a->syncNow()), "-");
        QCOMPARE(a->state.outboxCount(), 0);
        // Exactly one: a batch given up as a whole would have set good changes aside with it.
        QCOMPARE(a->state.rejectedCount(), 1);
        const Row aside = a->store.db->rejectedChanges()[0];
        QCOMPARE(aside["direction"].toString(), "push");
        QCOMPARE(aside["uid"].toString(), uid);
        // The full text is kept, even the large one, so the refused change is not lost.
        QCOMPARE(aside["json"].toString().size(), dumpJson(bad).size());
        QVERIFY2(aside["reason"].toString().contains(status),
                 qPrintable(aside["reason"].toString()));

        Synced b(server.baseUrl());
        QCOMPARE(said(b.login(email)), "-");
        // All 120 customers from before and all 100 from after the bad change reached the server.
        QCOMPARE(b.count("SELECT COUNT(*) n FROM customers"), 220);
    }

    // A pulled change that breaks the schema neither ends every run at its page nor vanishes.
    void aPulledChangeTheStoreCannotTakeIsSetAside() {
        const QString email = newEmail();
        auto a = firstDevice(email);
        QVERIFY(a);
        // The broken record comes first, so the good one is applied only if the run gets past it.
        // The good one also carries a field named paint, which must not stop it from being stored.
        const QJsonArray changes{QJsonObject{{"collection", "menu_items"},
                                             {"id", "badbadbadbadbad1"},
                                             {"updatedAt", qint64(1'800'000'000'000)},
                                             {"deleted", false},
                                             {"data", QJsonObject{{"price", 10}}}}, // no name
                                 QJsonObject{{"collection", "menu_items"},
                                             {"id", "goodgoodgoodgood"},
                                             {"updatedAt", qint64(1'800'000'000'000)},
                                             {"deleted", false},
                                             {"data", QJsonObject{{"name", "Pongal"},
                                                                  {"price", 70},
                                                                  {"gst", 5},
                                                                  {"category", "Snacks"},
                                                                  {"veg", 1},
                                                                  {"in_stock", 1},
                                                                  {"paint", "red"}}}}};
        QCOMPARE(server.post("/sync/push", {{"changes", changes}}, ownerToken(email)).status, 200);
        QCOMPARE(said(a->syncNow()), "-");
        QVERIFY(a->item("Pongal"));
        QCOMPARE(a->state.rejectedCount(), 1);
        // The cursor has moved beyond the broken record. The second run must leave both it and the
        // count of rejected changes as they are, which shows that the record is not pulled and set
        // aside again.
        const QString cursor = a->state.s("sync_cursor");
        QCOMPARE(said(a->syncNow()), "-");
        QCOMPARE(a->state.s("sync_cursor"), cursor);
        QCOMPARE(a->state.rejectedCount(), 1);
    }

    // A second caller during a run gets that run's result, not a success it did not have.
    void aCallerDuringARunGetsItsResult_data() {
        QTest::addColumn<bool>("serverUp");
        QTest::newRow("success") << true;
        QTest::newRow("failure") << false;
    }
    void aCallerDuringARunGetsItsResult() {
        QFETCH(bool, serverUp);
        const QString email = newEmail();
        auto a = firstDevice(email);
        QVERIFY(a);
        // Gives the run something to send, so the outbox at the end tells success from failure.
        a->store.db->saveCustomer("9845000001", "Asha");
        if (!serverUp)
            QCOMPARE(server.stop(), 0);
        std::vector<std::optional<QString>> answers;
        QEventLoop loop;
        // Both calls are made before the event loop runs, so the second finds the first run still
        // under way.
        for (int i = 0; i < 2; ++i)
            a->sync.syncNow([&](std::optional<QString> r) {
                answers.push_back(r);
                if (answers.size() == 2)
                    loop.quit();
            });
        QVERIFY(a->sync.busy());
        // If a callback never came, the loop would wait for ever. After 30 seconds it ends, and
        // the count of answers below fails instead.
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
        // Started again before the comparisons, because a failed one leaves the function at once
        // and the later tests would find no server.
        if (!serverUp)
            QVERIFY2(server.start(), qPrintable(server.log()));
        QCOMPARE(answers.size(), 2u);
        QCOMPARE(answers[0], answers[1]);
        QCOMPARE(answers[1].has_value(), !serverUp);
        // A failed run keeps the customer in the outbox for the next attempt.
        QCOMPARE(a->state.outboxCount(), serverUp ? 0 : 1);
    }

    // A long upload shows how far it has come: each batch sent, then each page received.
    void aRunShowsHowFarItHasCome() {
        auto a = firstDevice(newEmail());
        QVERIFY(a);
        for (int i = 0; i < 450; ++i)
            a->store.db->saveCustomer(QString::number(9800000000LL + i), "Guest");
        QCOMPARE(a->state.outboxCount(), 450);
        QList<SyncService::Progress> seen;
        connect(&a->sync, &SyncService::progressChanged, this, [&] { seen << a->sync.progress(); });
        QCOMPARE(said(a->syncNow()), "-");
        // At least five reports: the start, three batches and one or more for what is received or
        // the end.
        QVERIFY(seen.size() >= 5);
        QVERIFY(seen.first().running);
        QCOMPARE(seen.first().sent, 0);
        QList<qint64> sent;
        // Reports that arrive while pages are received repeat the last number sent, so equal
        // neighbours are dropped. The total to send must stay at 450 from the first report to the
        // last.
        for (const SyncService::Progress& p : seen) {
            QCOMPARE(p.toSend, 450);
            if (sent.isEmpty() || sent.last() != p.sent)
                sent << p.sent;
        }
        // Two full batches of 200 and a last one of 50.
        QCOMPARE(sent, (QList<qint64>{0, 200, 400, 450}));
        QVERIFY(!seen.last().running);
        QVERIFY(seen.last().received >= 450); // the server sends a device its own changes too
    }

    // A pulled page is applied in slices with the event loop running between them; its cursor
    // moves with the last slice only, so a run stopped between two slices pulls it again.
    void aPageIsAppliedInSlicesAndItsCursorMovesLast() {
        const QString email = newEmail();
        auto a = firstDevice(email);
        QVERIFY(a);
        Synced b(server.baseUrl(), "Back counter");
        QCOMPARE(said(b.login(email)), "-");
        // Runs once more after the login, so that the cursor read below is settled and the next
        // run receives only the new customers.
        QCOMPARE(said(b.syncNow()), "-");
        const QString before = b.state.s("sync_cursor");
        for (int i = 0; i < 250; ++i)
            a->store.db->saveCustomer(QString::number(9700000000LL + i), "Guest");
        QCOMPARE(said(a->syncNow()), "-");

        QList<QPair<qint64, QString>> slices; // changes received, the stored cursor then
        // Keeps one entry for each new number received and leaves out the report at the end of the
        // run. The cursor is read from the store, because that is what a restarted run would begin
        // from.
        connect(&b.sync, &SyncService::progressChanged, this, [&] {
            const SyncService::Progress p = b.sync.progress();
            if (p.running && (slices.isEmpty() || slices.last().first != p.received))
                slices.append({p.received, b.store.db->loadSettings().value("sync_cursor")});
        });
        QCOMPARE(said(b.syncNow()), "-");
        // The start, then each slice.
        const qint64 slice = SyncService::pageSliceSize;
        // Rounds up for a last slice that is not full. If a slice held 100, the 250 changes would
        // need three, and with the start that makes four entries.
        QCOMPARE(slices.size(), 1 + (250 + slice - 1) / slice);
        // Entries between the first and the last must still show the old cursor. This holds only
        // while all 250 changes fit into one page, since the cursor moves at the end of each page.
        for (qsizetype i = 1; i + 1 < slices.size(); ++i)
            QCOMPARE(slices[i], (QPair<qint64, QString>{i * slice, before}));
        QCOMPARE(slices.last().first, 250);
        QVERIFY(slices.last().second.toLongLong() > before.toLongLong());
        QCOMPARE(b.count("SELECT COUNT(*) n FROM customers"), 250);
    }

    void anEmptySyncStillRecordsTheBackup() {
        auto a = firstDevice(newEmail());
        QVERIFY(a);
        QCOMPARE(a->state.outboxCount(), 0);
        // A fixed time makes the recorded value exact and different from the one left by the sync
        // in firstDevice.
        a->setTime(1'850'000'000'000);
        QCOMPARE(said(a->syncNow()), "-");
        QCOMPARE(a->state.s("last_backup_ms"), "1850000000000");
        // The stored value is checked too, because the warning has to work after a restart.
        QCOMPARE(a->store.db->loadSettings().value("last_backup_ms"), "1850000000000");
        QCOMPARE(a->state.lastBackup(), std::optional<qint64>(1'850'000'000'000));
    }

    void backupWarningAfter48Hours_data() {
        QTest::addColumn<int>("hours");
        QTest::addColumn<bool>("liveClient");
        QTest::addColumn<bool>("warning");
        QTest::newRow("47 hours") << 47 << false << false;
        QTest::newRow("49 hours") << 49 << false << true;
        QTest::newRow("49 hours, live client") << 49 << true << false;
    }
    void backupWarningAfter48Hours() {
        QFETCH(int, hours);
        QFETCH(bool, liveClient);
        QFETCH(bool, warning);
        auto a = firstDevice(newEmail());
        QVERIFY(a);
        // firstDevice has just synced, so its last backup is recent and the hours below count from
        // there.
        QVERIFY(!a->state.backupWarning());
        if (liveClient)
            a->state.saveLocal("hub_mode", "cloud");
        a->store.clock.advance(std::chrono::hours(hours));
        QCOMPARE(a->state.backupWarning(), warning);
        // An empty value means that no backup was ever made. The warning is then due whatever the
        // hours in the row, except on a live client, which gives none in either case.
        a->state.saveLocal("last_backup_ms", "");
        QCOMPARE(a->state.backupWarning(), !liveClient); // never backed up
    }

    void payingAndSavingACustomerKickASync() {
        auto a = firstDevice(newEmail());
        QVERIFY(a);
        QCOMPARE(said(a->state.saveCustomer("Asha", "9845012345")), "-");
        // Checked straight after the save: the change must be waiting first, or the empty outbox
        // awaited below would prove nothing. No syncNow is called, so only the save itself can
        // have started the run.
        QVERIFY(a->state.outboxCount() > 0);
        QTRY_COMPARE_WITH_TIMEOUT(a->state.outboxCount(), 0, 8000);
        a->state.change(5, a->item("Dosa")->id * 1000, 1);
        // Paying is tried separately, after the outbox has emptied, so the run started for the
        // customer cannot carry the bill as well.
        a->state.pay(5, "UPI", "Asha");
        QVERIFY(a->state.outboxCount() > 0);
        QTRY_COMPARE_WITH_TIMEOUT(a->state.outboxCount(), 0, 8000);
    }
};

QTEST_MAIN(TestCloudSync)
#include "tst_cloudsync.moc"

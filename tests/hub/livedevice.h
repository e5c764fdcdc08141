#pragma once

#include "cloud/networkclient.h"
#include "cloud/syncservice.h"
#include "hub/livehub.h"
#include "hub/pushlink.h"
#include "printing/nospooler.h"
#include "printing/printjobs.h"
#include "state/appstate.h"
#include "support/await.h"
#include "support/named.h"
#include "support/testprinter.h"
#include "support/teststore.h"

#include <memory>

// One device of the restaurant as main builds it: its own store file, the network side, two
// network printers on 127.0.0.1 and the live hub. `restart` builds it again on the same file.
struct LiveDevice {
    explicit LiveDevice(const QString& base = {}, const QString& name = {}) : m_base(base) {
        build();
        if (!name.isEmpty())
            state->saveLocal("device_name", name);
        state->setSetting("bill_host", "127.0.0.1");
        state->setSetting("bill_port", QString::number(billPrinter.port()));
        state->setSetting("kot_host", "127.0.0.1");
        state->setSetting("kot_port", QString::number(kotPrinter.port()));
    }
    ~LiveDevice() { tearDown(); }

    // As a restart of the program: nothing kept but the file.
    void restart(bool background = true) {
        tearDown();
        store.reopen();
        build();
        if (background)
            state->startBackground();
    }

    template <typename Op> std::optional<Refusal> run(Op&& op) {
        return awaitAnswer<Refusal>(std::forward<Op>(op));
    }

    TestStore store;
    NetworkCloudClient cloud;
    TestPrinter billPrinter;
    TestPrinter kotPrinter;
    Printers printers{std::make_shared<NoSpooler>(), systemBluetooth(),
                      std::chrono::milliseconds(3000)};
    std::unique_ptr<AppState> state;
    std::unique_ptr<SyncService> sync;
    std::unique_ptr<PrintJobs> jobs;
    std::unique_ptr<LiveHub> hub;

private:
    void build() {
        state = std::make_unique<AppState>(*store.db, store.clock);
        state->setCloudClient(&cloud);
        sync = std::make_unique<SyncService>(*state);
        jobs = std::make_unique<PrintJobs>(*state, printers);
        hub = std::make_unique<LiveHub>(*state, *jobs);
        state->setLiveDevices(hub.get());
        state->load();
        if (!m_base.isEmpty())
            state->saveLocal("api_url", m_base);
    }
    void tearDown() {
        hub.reset();
        jobs.reset();
        sync.reset();
        state.reset();
    }
    QString m_base;
};

// A phone signed in with a staff login whose starting PIN is "4321".
inline std::unique_ptr<LiveDevice> signedInPhone(const QString& base, const QString& login) {
    auto phone = std::make_unique<LiveDevice>(base);
    const auto answer = awaitAnswer<StaffSignIn>(
        [&](auto done) { phone->state->staffSignIn(login, "4321", done); });
    if (!answer || answer->error)
        qWarning() << "Sign-in failed:" << (answer ? answer->error.value_or("") : "no answer");
    return phone;
}

inline const QString ownerPassword = "secret-pass-1";

// A counter of a new restaurant account, signed in as its owner Asha, with Ravi (waiter), Meena
// (manager) and Sunil (cashier), its background running.
inline std::unique_ptr<LiveDevice> newCounter(const QString& base, const QString& email) {
    auto counter = std::make_unique<LiveDevice>(base, "Front counter");
    AppState& s = *counter->state;
    s.addStaff("Asha", Role::Admin, "1111");
    s.login("1111");
    s.addStaff("Ravi", Role::Waiter, "2222");
    s.addStaff("Meena", Role::Manager, "3333");
    s.addStaff("Sunil", Role::Cashier, "5555");
    const auto registered = counter->run([&](auto done) {
        s.cloudRegister({.name = "Spice Hut", .email = email, .password = ownerPassword}, done);
    });
    if (said(registered) != "-")
        qWarning() << "Registration failed:" << said(registered);
    s.startBackground();
    return counter;
}

// Hands the staff member a phone login with the starting PIN "4321": "-" or the refusal.
inline QString giveLogin(LiveDevice& counter, const QString& name, const QString& login) {
    const Staff* who = staffNamed(*counter.state, name);
    return said(
        counter.run([&](auto done) { counter.state->setStaffLogin(*who, login, "4321", done); }));
}

// Reconnects of the relay's socket within two seconds, so that tests wait little for them.
inline void quickReconnects() {
    PushLink::timings.backoffMs = {100, 200, 500, 1000, 2000};
}

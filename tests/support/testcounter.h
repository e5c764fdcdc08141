#pragma once

#include "state/appstate.h"
#include "support/named.h"
#include "support/teststore.h"

#include <chrono>
#include <functional>
#include <memory>
#include <QStringList>

// The counter as the program runs it: a state loaded from a real store file in a temporary
// folder, with a clock the test moves. A test derives from it to add its staff, settings and
// screens; `restart()` is the program started again on the same file.
struct TestCounter {
    // Writes to the store before the state first reads it, as an earlier run would have.
    using BeforeLoad = std::function<void(Db&)>;

    explicit TestCounter(const BeforeLoad& beforeLoad = {}) { start(beforeLoad); }
    explicit TestCounter(TimePoint now, const BeforeLoad& beforeLoad = {}) : store(now) {
        start(beforeLoad);
    }
    TestCounter(const TestCounter&) = delete;
    TestCounter& operator=(const TestCounter&) = delete;

    TestStore store;
    std::unique_ptr<AppState> state;

    // A new state loaded from the same file, as after the program was closed and started again.
    void restart() {
        state = std::make_unique<AppState>(*store.db, store.clock);
        state->load();
    }
    void later(int minutes) { store.clock.advance(std::chrono::minutes(minutes)); }

    // Every audit entry as "action|detail", oldest first.
    QStringList auditTrail() const {
        QStringList lines;
        for (const Row& r : store.db->rows("SELECT * FROM audit_log ORDER BY id"))
            lines << r["action"].toString() + '|' + r["detail"].toString();
        return lines;
    }
    // The newest audit entry as "action|detail".
    QString lastAudit() const {
        const auto rows = store.db->rows("SELECT * FROM audit_log ORDER BY id DESC LIMIT 1");
        return rows[0]["action"].toString() + '|' + rows[0]["detail"].toString();
    }
    int auditCount() const { return store.db->rows("SELECT id FROM audit_log").size(); }

    MenuItem item(const QString& name) const { return itemNamed(*state, name); }
    MenuCategory category(const QString& name) const { return categoryNamed(*state, name); }

private:
    void start(const BeforeLoad& beforeLoad) {
        if (beforeLoad)
            beforeLoad(*store.db);
        restart();
    }
};

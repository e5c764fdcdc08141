#pragma once

#include "cloud/networkclient.h"
#include "state/appstate.h"
#include "support/await.h"
#include "support/teststore.h"

#include <QString>

// One device of the restaurant: its own store file and state, talking to the server at `base`.
struct Device {
    explicit Device(const QString& base, const QString& name = {}) {
        state.setCloudClient(&cloud);
        state.load();
        state.saveLocal("api_url", base);
        if (!name.isEmpty())
            state.saveLocal("device_name", name);
    }

    // The answer of an operation that answers a failure text or none; the outer none means that
    // it never answered.
    template <typename Op> std::optional<Refusal> run(Op&& op) {
        return awaitAnswer<Refusal>(std::forward<Op>(op));
    }

    TestStore store;
    NetworkCloudClient cloud;
    AppState state{*store.db, store.clock};
};

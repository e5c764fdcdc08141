#pragma once

#include <functional>
#include <optional>
#include <QString>

// What the application state needs of the synchroniser of the outbox; main hands in the real
// one (and installs it), so that nothing here depends on the network side.
class CloudSync {
public:
    using Done = std::function<void(std::optional<QString>)>;

    virtual ~CloudSync() = default;
    // A sync 3 seconds after the last kick, so that a burst of changes becomes one run.
    virtual void kick() = 0;
    // Pushes the outbox, then pulls; answers none, or the failure text. A call while a run is
    // going answers with that run's result.
    virtual void syncNow(Done done) = 0;
    // Runs when something waits to be sent or the last success is old.
    virtual void syncIfNeeded() = 0;
    virtual bool busy() const = 0;
    // The failure of the last run, none after a success.
    virtual std::optional<QString> lastError() const = 0;
};

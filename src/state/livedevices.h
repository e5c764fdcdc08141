#pragma once

#include "state/commandresult.h"

#include <optional>
#include <QString>

struct OrderCommand;

// What the main device's relay link last did, for the status line and the account screen.
struct MainLink {
    std::optional<QString> liveError; // the last push failure
    std::optional<qint64> lastPushAt; // the last successful push, ms
    std::optional<QString> mainError; // the relay's refusal: another device is main
    // Another device was given the role after this one: this one pushes no more and takes no
    // orders until it is made the main device again.
    bool superseded = false;
};

// What the screens show of the running orders shared between devices: a client's view of the
// main device, and the main device's own link to the relay.
struct LiveStatus {
    bool clientOffline = false;
    bool mainOffline = false; // the main device has not pushed for 90 seconds
    QString mainName;
    std::optional<int> mainBattery;
    bool mainCharging = false;
    MainLink link;
};

// The network side of the running orders shared between devices: the main device's pushes and
// a client's queue, polls and view, each with its WebSocket. main sets the one that talks to
// the relay; the state decides when each runs. Every call returns at once. Without one (a
// device on its own) nothing is pushed, polled or sent.
class LiveDevices {
public:
    virtual ~LiveDevices() = default;

    // The main device's 2-second tick, then syncMainPush.
    virtual void startLiveRelay() {}
    // Asks the relay for the main role, as when the owner makes this the main device: the only
    // way a device whose role passed to another one gets it back.
    virtual void claimMain() {}
    // Opens the main device's WebSocket when the device should push, closes it otherwise.
    virtual void syncMainPush() {}
    // A client's poll, WebSocket and sending of its commands, started afresh.
    virtual void startClient() {}
    // Stops them and forgets the view of the main device; the queued commands stay stored.
    virtual void stopClient() {}

    // A client's change for the main device: stored with its actor and sign-in, then sent.
    // Why not, when it could not be kept.
    virtual Refusal send(const OrderCommand&) {
        return QStringLiteral("This device has no link to the main device");
    }
    // A command for the place waits to be sent or answered.
    virtual bool waiting(qint64 /*place*/) const { return false; }
    // Some command has not reached the relay yet.
    virtual bool hasUnsent() const { return false; }
    // "Sent to the counter" while a command for the place waits ("The counter has not
    // confirmed" once it has waited 5 seconds), then "Done" or
    // "Not done: {reason}"; "" when this device sent nothing for it.
    virtual QString commandNote(qint64 /*place*/) const { return QString(); }
    virtual LiveStatus status() const { return LiveStatus(); }
};

// The platform's hook for a device that must stay up. Inert where the platform has none.
class KeepAlive {
public:
    struct Battery {
        int level = 0; // percent
        bool charging = false;
    };
    virtual ~KeepAlive() = default;
    // Asks to keep the application running; answers whether it could.
    virtual bool set(bool) { return false; }
    virtual std::optional<Battery> battery() { return std::nullopt; }
};

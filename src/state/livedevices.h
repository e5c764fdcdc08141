#pragma once

#include <optional>

// The network side of the running orders shared between devices: the main device's pushes and
// a client's polls, each with its WebSocket. main sets the one that talks to the relay; the
// state decides when each runs. Every call returns at once.
class LiveDevices {
public:
    virtual ~LiveDevices() = default;

    // The main device's 2-second tick, then _syncMainPush.
    virtual void startLiveRelay() = 0;
    // Opens the main device's WebSocket when the device should push, closes it otherwise.
    virtual void _syncMainPush() = 0;
    // A client's poll, WebSocket and sending of the command queue, started afresh.
    virtual void _startHubClient() = 0;
    // Stops the poll and the WebSocket and drops the request link; the queue stays stored.
    virtual void stopHubClient() = 0;
    // Sends the queued commands, oldest first; returns at once when a send is running.
    virtual void _flush() = 0;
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

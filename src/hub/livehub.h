#pragma once

#include "hub/hubclient.h"
#include "hub/maindevice.h"
#include "state/livedevices.h"

// The relay's side of the running orders that main hands to the state: the main device's
// pushes and a client's polls.
class LiveHub : public LiveDevices {
public:
    LiveHub(AppState& state, PrintJobs& prints) : m_main(state, prints), m_client(state) {}

    void startLiveRelay() override { m_main.startLiveRelay(); }
    void _syncMainPush() override { m_main._syncMainPush(); }
    void _startHubClient() override { m_client._startHubClient(); }
    void stopHubClient() override { m_client.stop(); }
    void _flush() override { m_client._flush(); }

    MainDevice& main() { return m_main; }
    HubClient& client() { return m_client; }

private:
    MainDevice m_main;
    HubClient m_client;
};

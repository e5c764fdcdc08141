/*
 * Joins both roles a device can have behind the one interface the state calls: pushing as the main
 * device, and queueing, sending and polling as a client. Calls are passed on to the part
 * concerned; only sending, stopping and the status combine several parts.
 */
#pragma once

#include "hub/hubclient.h"
#include "hub/liveclient.h"
#include "hub/maindevice.h"
#include "hub/othermaincheck.h"
#include "state/livedevices.h"

// The relay's side of the running orders that main hands to the state: the main device's
// pushes and the check for another main device, and a client's queue, view and link.
class LiveHub : public LiveDevices {
public:
    LiveHub(AppState& state, PrintJobs& prints)
        : m_main(state, prints), m_otherMain(state), m_client(state), m_link(state, m_client) {}

    void startLiveRelay() override {
        m_main.startLiveRelay();
        m_otherMain.start();
    }
    void syncMainPush() override { m_main.syncMainPush(); }
    void claimMain() override { m_main.claim(); }
    void startClient() override { m_link.start(); }
    void stopClient() override {
        // The link stops first, so that no late answer fills the view again after it is cleared.
        m_link.stop();
        m_client.forgetView();
    }
    Refusal send(const OrderCommand& command) override {
        Refusal refused = m_client.queue(command);
        // An empty refusal means the command is stored, and only then may it be sent. The second
        // look is needed because the note turns to "not confirmed" after 5000 ms by time alone,
        // with no event to redraw it.
        if (!refused) {
            m_link.flush();
            m_link.lookAgainAfter(LiveClient::unconfirmedAfterMs);
        }
        return refused;
    }
    bool waiting(qint64 place) const override { return m_client.waiting(place); }
    bool hasUnsent() const override { return m_client.nextUnsent() != nullptr; }
    QString commandNote(qint64 place) const override { return m_client.commandNote(place); }
    LiveStatus status() const override {
        // Works on a copy: the client's own status stays without the main device's link.
        LiveStatus status = m_client.status();
        status.link = m_main.link();
        return status;
    }

    MainDevice& main() { return m_main; }
    OtherMainCheck& otherMain() { return m_otherMain; }
    LiveClient& client() { return m_client; }
    HubClient& link() { return m_link; }

private:
    MainDevice m_main;
    OtherMainCheck m_otherMain;
    // Declared before the link, which holds a reference to it: built first, destroyed last.
    LiveClient m_client;
    HubClient m_link;
};

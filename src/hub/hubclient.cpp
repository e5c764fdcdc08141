#include "hub/hubclient.h"

#include "state/appstate.h"
#include "state/livereceived.h"

#include <QPointer>

HubClient::HubClient(AppState& state, QObject* parent) : QObject(parent), m_state(state) {
    connect(&m_pollTimer, &QTimer::timeout, this, [this] {
        if (!m_pushUp || !m_lastPollAt.isValid() || m_lastPollAt.elapsed() >= upPollEveryMs)
            _clientPoll();
        _flush();
    });
}

void HubClient::_startHubClient() {
    stop();
    m_link = std::make_unique<CloudLink>(m_state.apiBase(), m_state._hubToken(), this);
    m_state._resetClientView();
    PushLink::Hooks hooks;
    hooks.baseUrl = [this] { return m_state.apiBase(); };
    hooks.token = [this] { return m_state._hubToken(); };
    hooks.onMessage = [this](const Json&) { _clientPoll(); };
    hooks.onUp = [this](bool up) { m_pushUp = up; };
    m_push = std::make_unique<PushLink>(false, std::move(hooks));
    m_push->start();
    _clientPoll();
    _flush();
    m_pollTimer.start(pollEveryMs);
}

void HubClient::stop() {
    ++m_generation;
    m_pollTimer.stop();
    m_push.reset();
    m_pushUp = false;
    m_link.reset();
    m_flushing = false;
    m_polling = false;
    m_pollAgain = false;
}

void HubClient::_flush() {
    if (m_flushing || !m_link)
        return;
    m_flushing = true;
    sendFirst(m_generation);
}

void HubClient::sendFirst(quint64 generation) {
    if (m_state.cmdQueue().empty()) {
        m_flushing = false;
        m_state.notifyListeners();
        return;
    }
    QPointer<HubClient> self(this);
    m_link->send(m_state.cmdQueue().front(), [self, generation](const HubResult& result) {
        // A stopped or restarted client sends its queue afresh; a command the relay took
        // twice is applied once by the main device.
        if (!self || generation != self->m_generation)
            return;
        AppState& state = self->m_state;
        if (!result.ok()) {
            if (state._hubFailed(*result.error, false))
                return; // signed out: the client has stopped
            if (!result.error->permanent) {
                self->m_flushing = false;
                state.notifyListeners();
                return; // tried again at the next tick
            }
        }
        state._dropFirstCommand();
        self->sendFirst(generation);
    });
}

void HubClient::_clientPoll() {
    if (!m_link)
        return;
    if (m_polling) {
        m_pollAgain = true;
        return;
    }
    m_polling = true;
    m_lastPollAt.start();
    QPointer<HubClient> self(this);
    const quint64 generation = m_generation;
    m_link->snapshot(m_state.clientView().lastSnapshotVersion,
                     [self, generation](const HubResult& result) {
                         if (self && generation == self->m_generation)
                             self->polled(result);
                     });
}

void HubClient::polled(const HubResult& result) {
    m_polling = false;
    if (!result.ok()) {
        if (m_state._hubFailed(*result.error, true))
            return;
    } else if (Parsed<ReceivedSnapshot> snapshot = parseSnapshot(result.answer); snapshot.ok()) {
        m_state._applySnapshot(*snapshot.value);
    } else {
        m_state._hubFailed(HubError{snapshot.error, false, 0, {}}, true);
    }
    if (m_pollAgain) {
        m_pollAgain = false;
        _clientPoll();
    }
}

#include "hub/hubclient.h"

#include "hub/liveclient.h"
#include "state/appstate.h"
#include "state/livereceived.h"

#include <QPointer>

HubClient::HubClient(AppState& state, LiveClient& client, QObject* parent)
    : QObject(parent), m_state(state), m_client(client) {
    connect(&m_pollTimer, &QTimer::timeout, this, [this] {
        if (!m_pushUp || !m_lastPollAt.isValid() || m_lastPollAt.elapsed() >= upPollEveryMs)
            poll();
        flush();
    });
}

void HubClient::start() {
    stop();
    m_link = std::make_unique<CloudLink>(m_state.apiBase(), m_client.token(), this);
    m_client.reset();
    PushLink::Hooks hooks;
    hooks.baseUrl = [this] { return m_state.apiBase(); };
    hooks.token = [this] { return m_client.token(); };
    hooks.onMessage = [this](const Json&) { poll(); };
    // A link that is back asks at once: changes may have been missed while it was down.
    hooks.onUp = [this](bool up) {
        m_pushUp = up;
        if (up)
            poll();
    };
    m_push = std::make_unique<PushLink>(false, std::move(hooks));
    m_push->start();
    poll();
    flush();
    m_pollTimer.start(pollEveryMs);
}

void HubClient::lookAgainAfter(qint64 ms) {
    QTimer::singleShot(ms, this, [this] { m_state.notifyListeners(); });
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

void HubClient::flush() {
    if (m_flushing || !m_link)
        return;
    m_flushing = true;
    sendFirst(m_generation);
}

void HubClient::sendFirst(quint64 generation) {
    const Db::QueuedCommand* next = m_client.nextUnsent();
    if (!next) {
        m_flushing = false;
        m_state.notifyListeners();
        return;
    }
    const qint64 seq = next->seq;
    // Made under an earlier sign-in of this device: its own token, unless it has none.
    const bool ownSignIn = next->token.isEmpty() || next->token == m_client.token();
    QPointer<HubClient> self(this);
    m_link->send(Json::parse(toUtf8(next->body), nullptr, false),
                 next->token.isEmpty() ? m_client.token() : next->token,
                 [self, generation, seq, ownSignIn](const HubResult& result) {
                     // A stopped or restarted client sends its queue afresh; a command the
                     // relay took twice is applied once by the main device.
                     if (!self || generation != self->m_generation)
                         return;
                     self->sent(generation, seq, ownSignIn, result);
                 });
}

void HubClient::sent(quint64 generation, qint64 seq, bool ownSignIn, const HubResult& result) {
    if (result.ok()) {
        m_client.sent(seq);
    } else {
        const HubError& error = *result.error;
        const bool signInEnded = error.message == QLatin1String(sessionReplaced) ||
                                 error.message == QLatin1String(sessionEnded);
        if (signInEnded && !ownSignIn) {
            // The person who made it has signed in elsewhere or ended their sign-in since.
            m_client.dropped(seq, QStringLiteral("the sign-in it was made under has ended"));
        } else if (m_client.failed(error, false)) {
            return; // signed out: the client has stopped
        } else if (!error.permanent) {
            m_flushing = false;
            m_state.notifyListeners();
            return; // tried again at the next tick
        } else {
            m_client.dropped(seq, error.message);
        }
    }
    sendFirst(generation);
}

void HubClient::poll() {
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
    m_link->snapshot(m_client.snapshotVersion(), [self, generation](const HubResult& result) {
        if (self && generation == self->m_generation)
            self->polled(result);
    });
}

void HubClient::polled(const HubResult& result) {
    m_polling = false;
    if (!result.ok()) {
        if (m_client.failed(*result.error, true))
            return;
    } else if (Parsed<ReceivedSnapshot> snapshot = parseSnapshot(result.answer); snapshot.ok()) {
        m_client.applySnapshot(*snapshot.value);
    } else {
        m_client.failed(HubError{snapshot.error, false, 0, {}}, true);
    }
    if (m_pollAgain) {
        m_pollAgain = false;
        poll();
    }
}

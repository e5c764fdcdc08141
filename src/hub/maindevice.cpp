#include "hub/maindevice.h"

#include "state/appstate.h"
#include "state/livereceived.h"
#include "state/livesnapshot.h"

#include <QCryptographicHash>
#include <QPointer>

namespace {
constexpr qint64 batteryEveryMs = 60'000;
} // namespace

MainDevice::MainDevice(AppState& state, PrintJobs& prints, QObject* parent)
    : QObject(parent), m_state(state), m_outcomes(state), m_runner(state, prints, m_outcomes) {
    m_liveKick.setSingleShot(true);
    m_liveKick.setInterval(kickAfterMs);
    connect(&m_liveKick, &QTimer::timeout, this, &MainDevice::tick);
    connect(&m_relayTimer, &QTimer::timeout, this, [this] {
        if (m_pushUp && m_tickStartedAt.isValid() && m_tickStartedAt.elapsed() < upPushEveryMs)
            return;
        tick();
    });
    // A burst of changes becomes one push, 400 ms after the last.
    connect(&m_state, &AppState::changed, this, [this] {
        if (m_pushUp && m_state.isMain())
            m_liveKick.start();
    });
}

void MainDevice::startLiveRelay() {
    // The first push after a (re)start carries both snapshots; the relay's refusal of an earlier
    // try is news no longer.
    m_pushed = PushedSoFar();
    m_link.mainError.reset();
    m_relayTimer.start(relayEveryMs);
    // Commands that waited while the device was off are taken at once, not after a tick.
    QTimer::singleShot(0, this, &MainDevice::tick);
    syncMainPush();
}

void MainDevice::claim() {
    m_link.superseded = false;
    m_link.mainError.reset();
    m_epoch = 0;
    m_state.saveLocal(QStringLiteral("live_epoch"), QStringLiteral("0"));
}

qint64 MainDevice::epoch() {
    if (!m_epoch)
        m_epoch = m_state.s(QStringLiteral("live_epoch"), QStringLiteral("0")).toLongLong();
    return *m_epoch;
}

// Pushes are numbered so that the relay keeps the newest when one arrives late. The numbers
// grow across restarts: each run reserves the next thousand in the store before using them,
// one write per thousand pushes.
qint64 MainDevice::nextPushNumber() {
    constexpr qint64 reserveAhead = 1000;
    if (!m_reservedPushNumbers) {
        m_lastPushNumber =
            std::max<qint64>(0, m_state.s(QStringLiteral("live_push_n")).toLongLong());
        m_reservedPushNumbers = m_lastPushNumber;
    }
    if (++m_lastPushNumber >= m_reservedPushNumbers) {
        m_reservedPushNumbers = m_lastPushNumber + reserveAhead;
        m_state.saveLocal(QStringLiteral("live_push_n"), QString::number(m_reservedPushNumbers));
    }
    return m_lastPushNumber;
}

bool MainDevice::shouldPush() const {
    return !m_link.superseded && !m_state.isHubClient() &&
           m_state.s(QStringLiteral("live_enabled")) == QLatin1String("1") && m_state.cloudLinked();
}

void MainDevice::syncMainPush() {
    if (shouldPush()) {
        if (m_push)
            return;
        PushLink::Hooks hooks;
        hooks.baseUrl = [this] { return m_state.apiBase(); };
        hooks.token = [this] { return m_state.s(QStringLiteral("cloud_token")); };
        hooks.onMessage = [this](const Json&) { tick(); };
        // Wake-ups may have been missed while the socket was down.
        hooks.onUp = [this](bool up) {
            m_pushUp = up;
            if (up)
                tick();
        };
        m_push = std::make_unique<PushLink>(true, std::move(hooks));
        m_push->start();
    } else {
        m_push.reset();
        m_pushUp = false;
        if (!m_link.superseded)
            m_link.mainError.reset();
    }
}

// Rebuilt when the menu, the categories or a static setting changed, and at least once a
// minute; otherwise the photos are not encoded again for every push.
const Json& MainDevice::staticSnapshot() {
    QCryptographicHash sources(QCryptographicHash::Md5);
    sources.addData(QByteArray::number(m_state.menuRevision()));
    for (const char* key : staticSettingKeys) {
        sources.addData(QByteArray(key));
        sources.addData(m_state.s(QString::fromLatin1(key)).toUtf8());
        sources.addData(QByteArray(1, '\0'));
    }
    const QString hash = QString::fromLatin1(sources.result().toHex());
    if (m_staticCache.is_null() || hash != m_staticHash || !m_staticAt.isValid() ||
        m_staticAt.elapsed() > staticReuseMs) {
        m_staticCache = buildStatic(m_state);
        m_staticHash = hash;
        m_staticAt.start();
    }
    return m_staticCache;
}

void MainDevice::tick() {
    if (!shouldPush() || !m_holdUntil.hasExpired())
        return;
    if (m_busy) {
        m_tickAgain = true;
        return;
    }
    m_busy = true;
    m_tickStartedAt.start();
    LivePush push;
    try {
        const std::optional<KeepAlive::Battery> ownBattery = battery();
        push = composePush(staticSnapshot(),
                           buildDyn(m_state, m_outcomes.applied(), m_outcomes.refused(),
                                    m_outcomes.printProblems()),
                           m_pushed, m_state.clock().nowMs(), m_ackId, m_state.deviceId());
        if (ownBattery) {
            push.body["mainBattery"] = ownBattery->level;
            push.body["mainCharging"] = ownBattery->charging;
        }
        // Under the grant held, or (none held) asking for the role.
        push.body["epoch"] = epoch();
        push.body["n"] = nextPushNumber();
    } catch (const std::exception& e) {
        pushFailed(QString::fromUtf8(e.what()), false);
        return finishTick();
    }
    QPointer<MainDevice> self(this);
    m_state.api().post(QStringLiteral("/live/push"), push.body,
                       [self, push](const ApiResult& result) {
                           if (self)
                               self->pushed(push, result);
                       });
}

void MainDevice::pushed(const LivePush& push, const ApiResult& result) {
    if (!result.ok()) {
        const ApiError& e = *result.error;
        // The relay's reason is in the answer's "code".
        const QString code = textMember(result.answer, "code");
        if (code == QLatin1String("main_superseded")) {
            m_link.superseded = true;
            syncMainPush();
        }
        pushFailed(e.message,
                   e.status == 409 || code == QLatin1String("main_taken") || m_link.superseded);
        return finishTick();
    }
    Parsed<std::vector<Json>> commands = pushCommands(result.answer);
    if (!commands.ok()) {
        pushFailed(commands.error, false);
        return finishTick();
    }
    const auto grant =
        result.answer.is_object() ? result.answer.find("epoch") : result.answer.end();
    const bool isGrant = grant != result.answer.end() && grant->is_number_integer() &&
                         grant->get<qint64>() != epoch();
    // The orders and the record of the device before come first, then the commands.
    if (isGrant)
        granted(grant->get<qint64>(), result.answer);
    m_pushed.staticVersion = push.staticVersion;
    // A grant keeps the snapshot of the device before until this one pushes its own.
    m_pushed.dynHash = isGrant ? QString() : push.dynHash;
    if (push.keepsAlive)
        m_pushed.lastBeatAtMs = m_state.clock().nowMs();
    m_ackId = 0;
    // Applied commands are acknowledged, and their effect shown to the phones, by a push that
    // follows at once rather than at the next tick.
    if (!commands.value->empty())
        m_tickAgain = true;
    applyFrom(std::make_shared<std::vector<Json>>(std::move(*commands.value)), 0);
}

void MainDevice::applyFrom(std::shared_ptr<std::vector<Json>> commands, std::size_t next) {
    if (next == commands->size()) {
        pushSucceeded();
        return finishTick();
    }
    const Json& command = (*commands)[next];
    const auto id = command.find("id");
    const qint64 commandId = id != command.end() && id->is_number_integer() ? id->get<qint64>() : 0;
    QPointer<MainDevice> self(this);
    m_runner.apply(command, [self, commands, next, commandId](Refusal storeFailure) {
        if (!self)
            return;
        if (storeFailure) {
            // Not acknowledged: the relay offers it again with the next push, and the counter
            // shows why until it goes through.
            self->pushFailed(
                QStringLiteral("A phone's order could not be saved here: %1").arg(*storeFailure),
                false);
            // Tried again a little later, not at once on every change.
            self->m_tickAgain = false;
            self->m_holdUntil = QDeadlineTimer(storeRetryMs);
            QTimer::singleShot(storeRetryMs, self, [self] {
                if (!self)
                    return;
                self->m_holdUntil = QDeadlineTimer(0);
                self->tick();
            });
            return self->finishTick();
        }
        if (commandId > 0)
            self->m_ackId = commandId;
        self->applyFrom(commands, next + 1);
    });
}

void MainDevice::finishTick() {
    m_busy = false;
    if (m_tickAgain) {
        m_tickAgain = false;
        QTimer::singleShot(50, this, &MainDevice::tick);
    }
}

void MainDevice::pushSucceeded() {
    const bool changedLine = m_link.liveError || m_link.mainError || !m_link.lastPushAt;
    m_link.liveError.reset();
    m_link.mainError.reset();
    m_link.lastPushAt = m_state.clock().nowMs();
    // Only a change of what the screens show is notified: a notification makes the next push.
    if (changedLine)
        m_state.notifyListeners();
}

void MainDevice::pushFailed(const QString& message, bool mainTaken) {
    const MainLink before = m_link;
    m_link.liveError = message;
    if (mainTaken)
        m_link.mainError = message;
    if (before.liveError != m_link.liveError || before.mainError != m_link.mainError)
        m_state.notifyListeners();
}

void MainDevice::granted(qint64 epoch, const Json& answer) {
    m_epoch = epoch;
    m_state.saveLocal(QStringLiteral("live_epoch"), QString::number(epoch));
    // What the device before applied is not applied again here, and its running orders go on
    // here rather than vanish from every screen.
    const auto handover = answer.find("handover");
    if (handover != answer.end() && handover->is_object()) {
        const Parsed<ReceivedSnapshot> before = parseSnapshot(*handover);
        if (before.ok()) {
            m_outcomes.mergeApplied(before.value->applied);
            for (const QString& problem : m_state.takeOverOrders(*before.value)) {
                qWarning().noquote() << "Taking over the orders:" << problem;
                m_state.audit(QStringLiteral("Order not taken over"), problem);
            }
        }
    }
    m_tickAgain = true;
    qInfo() << "This device is the main device now, grant" << epoch;
}

std::optional<KeepAlive::Battery> MainDevice::battery() {
    const qint64 now = m_state.clock().nowMs();
    if (now - m_batteryAt > batteryEveryMs) {
        m_battery = m_state.keepAlive().battery();
        m_batteryAt = now;
    }
    return m_battery;
}

/*
 * Asks the relay on a timer which device is main and passes the result to followMain, as a name to
 * follow or as nullopt for none.
 */
#include "hub/othermaincheck.h"

#include "state/appstate.h"

#include <QPointer>

OtherMainCheck::OtherMainCheck(AppState& state, QObject* parent) : QObject(parent), m_state(state) {
    connect(&m_timer, &QTimer::timeout, this, &OtherMainCheck::check);
}

void OtherMainCheck::start() {
    m_timer.start(everyMs);
    check();
}

void OtherMainCheck::check() {
    // These devices have nobody to look for, so an earlier follow is cleared without a request.
    if (!m_state.cloudLinked() || m_state.isStaffPhone() || m_state.isMain()) {
        m_state.followMain(std::nullopt);
        return;
    }
    // The answer can arrive after this object is destroyed; the pointer is then null.
    QPointer<OtherMainCheck> self(this);
    m_state.api().get(QStringLiteral("/live/main"), [self](const ApiResult& r) {
        if (!self || !r.ok())
            return;
        AppState& state = self->m_state;
        const QString id = textMember(r.answer, "mainId");
        std::optional<QString> other;
        // The relay naming this very device counts as no other main, like an empty id.
        if (!id.isEmpty() && id != state.deviceId()) {
            const QString name = textMember(r.answer, "mainName");
            other = name.isEmpty() ? QStringLiteral("another device") : name;
        }
        state.followMain(other);
    });
}

/*
 * Feeds the cloud account screen from the state and runs its actions. form() decides what is
 * shown, and the rows are built afresh at each read except for the outbox count, which is kept in
 * m_outbox. Syncing and changing the password each have their own busy flag, set before the call
 * and cleared in its answer, so the two do not block each other.
 */
#include "ui/cloud/cloudaccountcontroller.h"

#include "models/business.h"
#include "ui/cloud/serveraddress.h"
#include "ui/common/storeddate.h"

#include <QDateTime>
#include <QPointer>

namespace {
QVariantMap row(const QString& label, const QString& value, bool alert = false) {
    return {{QStringLiteral("label"), label},
            {QStringLiteral("value"), value},
            {QStringLiteral("alert"), alert}};
}

QString localText(qint64 ms, const char* pattern) {
    return englishDateText(QDateTime::fromMSecsSinceEpoch(ms).toLocalTime(),
                           QString::fromLatin1(pattern));
}
} // namespace

// A missing state also gives 0, so a caller that has seen 2 may use m_state without a check, as
// rows() does.
int CloudAccountController::form() const {
    if (!m_state || !m_state->cloudConfigured())
        return 0;
    return m_state->signedIn() ? 2 : 1;
}

QString CloudAccountController::serverAddress() const {
    return m_state ? m_state->s(QStringLiteral("api_url")) : QString();
}

// The outbox is counted when the screen opens and after each sync, not at every change.
void CloudAccountController::refresh() {
    // m_outboxRead keeps later state changes from counting again; syncNow updates the count
    // itself.
    if (m_state && !m_outboxRead && form() == 2) {
        m_outbox = m_state->outboxCount();
        m_outboxRead = true;
    }
}

QVariantList CloudAccountController::rows() const {
    if (form() != 2)
        return {};
    QString name = m_state->s(QStringLiteral("cloud_name"));
    // The name falls back to the local business name while no cloud name is stored.
    if (name.isEmpty())
        name = m_state->businessName();
    const std::optional<qint64> last = m_state->lastBackup();
    // The alert mark follows backupWarning(), not the missing time, so "Not yet" alone does not
    // raise it.
    QVariantList out{row(QStringLiteral("Restaurant"), name),
                     row(QStringLiteral("Last backup"),
                         last ? localText(*last, "dd MMM, hh:mm AP") : QStringLiteral("Not yet"),
                         m_state->backupWarning()),
                     row(QStringLiteral("Waiting to upload"), QString::number(m_outbox))};
    const QString series = m_state->s(QStringLiteral("device_series"));
    if (!series.isEmpty())
        out << row(QStringLiteral("This device bill series"), series);
    if (m_state->isMain()) {
        bool alert = false;
        // The link text is fetched in its own statement because it also sets alert, which the row
        // on the next line needs.
        const QString link = mainLinkText(alert);
        out << row(QStringLiteral("Main device link"), link, alert);
    }
    return out;
}

// Sets alert on a live error and otherwise leaves it untouched, so the caller must start it at
// false. An error hides the time of the last push.
QString CloudAccountController::mainLinkText(bool& alert) const {
    const MainLink link = m_state->live().status().link;
    if (link.liveError) {
        alert = true;
        return *link.liveError;
    }
    if (!link.lastPushAt)
        return QStringLiteral("Starting...");
    return QStringLiteral("OK, last sent %1").arg(localText(*link.lastPushAt, "hh:mm:ss AP"));
}

QString CloudAccountController::syncError() const {
    return m_state ? m_state->syncError().value_or(QString()) : QString();
}

bool CloudAccountController::connectTo(const QString& address) {
    if (!m_state)
        return false;
    const QString trimmed = address.trimmed();
    // A refused address leaves the stored "api_url" as it was and shows the reason through
    // connectError.
    if (const Refusal refusal = serverAddressRefusal(trimmed)) {
        m_connectError = *refusal;
        emit changed();
        return false;
    }
    m_connectError.clear();
    m_state->setSetting(QStringLiteral("api_url"), trimmed);
    return true;
}

void CloudAccountController::syncNow() {
    if (!m_state || m_syncBusy)
        return;
    m_syncBusy = true;
    m_syncResult.clear();
    emit changed();
    m_state->syncCloudNow([self = QPointer(this)](Refusal failed) {
        if (!self || !self->m_state)
            return;
        // Counted again even after a failed sync, since some of the outbox may have gone up before
        // the failure.
        self->m_outbox = self->m_state->outboxCount();
        self->m_syncBusy = false;
        self->m_syncOk = !failed;
        self->m_syncResult = failed.value_or(QStringLiteral("Up to date"));
        emit self->changed();
    });
}

void CloudAccountController::changePassword(const QString& current, const QString& next,
                                            const QString& again) {
    if (!m_state || m_passwordBusy)
        return;
    // Answered before the busy flag is set, so the mismatch reaches the screen without a call to
    // the cloud.
    if (next != again)
        return emit passwordAnswer(QStringLiteral("The two new passwords are different"));
    m_passwordBusy = true;
    emit changed();
    m_state->cloudChangePassword(current, next, [self = QPointer(this)](Refusal failed) {
        if (!self)
            return;
        // The flag is cleared and announced before passwordAnswer goes out, so a handler of that
        // signal already sees the form free. An empty answer means success, and the message
        // follows it.
        self->m_passwordBusy = false;
        emit self->changed();
        emit self->passwordAnswer(failed.value_or(QString()));
        if (!failed)
            emit self->message(QStringLiteral("Password changed"));
    });
}

void CloudAccountController::signOut() {
    if (m_state)
        m_state->cloudSignOut();
}

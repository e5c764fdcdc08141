/*
 * Turns the staff list and the server's phone login states into display rows, and carries out the
 * changes asked for on the staff screen. Each change to an existing person starts from the row's
 * id and looks it up in the current list; local changes then run through guardStore and answer
 * with a text, empty when there is nothing to report. Setting a phone login is asynchronous: busy
 * goes up before the request and down in its callback, and add and setLogin turn calls away in
 * between. The login states are a cached map that fetchStatus fills, so rows carry no phone text
 * until an answer has come.
 */
#include "ui/people/staffcontroller.h"

#include "models/json.h"
#include "state/pin.h"
#include "ui/common/showntext.h"
#include "ui/common/storeguard.h"

#include <QPointer>
#include <QRandomGenerator>

namespace {
// Gives a copy rather than a reference, so the caller's person stays whole while the list changes;
// an id no longer in the list gives nullopt.
std::optional<Staff> staffWithId(const AppState& state, qint64 id) {
    for (const Staff& s : state.staff())
        if (s.id == id)
            return s;
    return std::nullopt;
}

// Indexes come in from outside, so -1 or the array's own size must be turned away before allRoles
// is subscripted.
bool validRoleIndex(int index) {
    return index >= 0 && index < static_cast<int>(allRoles.size());
}
} // namespace

// The pointer aims into m_status, so it holds only until the next status answer replaces the map.
// Use it at once, as rows does, and do not keep it.
const Json* StaffController::loginOf(const Staff& staff) const {
    // A staff member without a uid cannot be matched and takes the end iterator, the same result
    // as a uid the map lacks.
    const auto found = staff.uid ? m_status.constFind(*staff.uid) : m_status.constEnd();
    return found == m_status.constEnd() ? nullptr : &*found;
}

QString StaffController::phoneStatusText(const Json* login) {
    if (!login)
        return {};
    const QString status = textMember(*login, "status");
    const QString mobile = textMember(*login, "mobile");
    if (status == QLatin1String("active"))
        return QStringLiteral(" · phone: active (%1)").arg(mobile);
    if (status == QLatin1String("start_pin_expired"))
        return QStringLiteral(" · phone: starting PIN expired (%1)").arg(mobile);
    // Every status other than the two above lands here, so a new status word from the server would
    // read as not signed in yet.
    return QStringLiteral(" · phone: not signed in yet (%1)").arg(mobile);
}

QVariantList StaffController::rows() const {
    QVariantList list;
    if (!m_state)
        return list;
    // With nobody signed in this stays empty, and an id never equals an empty optional, so no row
    // is marked as you.
    const std::optional<qint64> me =
        m_state->current() ? std::optional<qint64>(m_state->current()->id) : std::nullopt;
    for (const Staff& s : m_state->staff()) {
        QString line = roleLabel(s.role);
        if (s.id == me)
            line += QStringLiteral(" · you");
        const Json* login = loginOf(s);
        line += phoneStatusText(login);
        // "phone" tells whether a login may be offered, from the role and the link alone; "mobile"
        // is filled only when the server names a login for this person.
        list << QVariantMap{{"id", s.id},
                            {"initial", s.name.left(1).toUpper()},
                            {"name", shownText(s.name)},
                            {"line", shownText(line)},
                            {"resetTitle", QStringLiteral("New PIN for ") + s.name},
                            {"phone", loginOffered(s.role)},
                            {"loginTitle", QStringLiteral("Phone login for ") + s.name},
                            {"mobile", login ? textMember(*login, "mobile") : QString()}};
    }
    return list;
}

QStringList StaffController::roleLabels() const {
    QStringList labels;
    for (Role role : allRoles)
        labels << roleLabel(role);
    return labels;
}

int StaffController::defaultRoleIndex() const {
    // Looked up rather than written as a number, so Waiter stays preselected if allRoles is
    // reordered. It also gives m_addRole its first value.
    return static_cast<int>(std::find(allRoles.begin(), allRoles.end(), Role::Waiter) -
                            allRoles.begin());
}

void StaffController::setAddRole(int index) {
    // An invalid index leaves the earlier role in place, which keeps m_addRole usable as a
    // subscript; an unchanged one sends no signal.
    if (index == m_addRole || !validRoleIndex(index))
        return;
    m_addRole = index;
    emit changed();
}

bool StaffController::loginOffered(Role role) const {
    return linked() && role != Role::Admin;
}

bool StaffController::addLoginShown() const {
    // Needs no range check, because m_addRole starts at Waiter's place and setAddRole lets only
    // valid indexes in.
    return loginOffered(allRoles[m_addRole]);
}

QString StaffController::addPinLabel() const {
    return addLoginShown() ? QStringLiteral("Starting PIN (4 to 6 digits)")
                           : QStringLiteral("PIN (4 to 6 digits)");
}

void StaffController::setBusy(bool busy) {
    m_busy = busy;
    emit changed();
}

void StaffController::fetchStatus() {
    if (!m_state)
        return;
    // The answer can arrive after the controller is gone; the QPointer is null then and the
    // callback leaves without touching it.
    m_state->staffLoginStatus([self = QPointer(this)](QMap<QString, Json> byUid) {
        if (!self)
            return;
        // The map is replaced whole, so a uid the server no longer names loses its old status.
        self->m_status = std::move(byUid);
        emit self->changed();
    });
}

QString StaffController::randomStartPin() const {
    // The upper bound is exclusive, so 10000 gives at most 9999, and starting at 1000 rules out
    // leading zeros.
    return QString::number(QRandomGenerator::global()->bounded(1000, 10000));
}

QString StaffController::add(const QString& name, int roleIndex, const QString& pin,
                             const QString& login) {
    if (!m_state || m_busy || !validRoleIndex(roleIndex))
        return {};
    // A login typed for a role that is not offered one counts as empty, for example when the role
    // was switched to Admin after typing.
    const QString loginText = loginOffered(allRoles[roleIndex]) ? login.trimmed() : QString();
    // Checked before anything is stored, so a mistyped login stops the whole add instead of
    // leaving a person added without it.
    if (!loginText.isEmpty() && !cleanLoginId(loginText))
        return QStringLiteral(
            "Enter a valid 10 digit mobile number or an email address, or leave it empty");
    const QString refusal = guardStore(QStringLiteral("Could not add the staff member"), [&] {
                                return m_state->addStaff(name, allRoles[roleIndex], pin);
                            }).value_or(QString());
    if (!refusal.isEmpty())
        return refusal;
    if (loginText.isEmpty()) {
        // With no login there is nothing to wait for: added goes out with an empty message before
        // this method returns.
        emit added({});
        fetchStatus();
        return {};
    }

    // The PIN typed is both the counter's PIN and the phone's starting PIN.
    const QString trimmedName = name.trimmed();
    const std::vector<Staff>& everyone = m_state->staff();
    // Names can repeat, so the search runs from the back and takes the last match in the list.
    auto named = std::find_if(everyone.rbegin(), everyone.rend(),
                              [&](const Staff& s) { return s.name == trimmedName; });
    const Staff person = named != everyone.rend() ? *named : everyone.back();
    // Raised before the request: the other way round, a callback that ran at once would lower it
    // first and leave the screen busy for good.
    setBusy(true);
    // The method returns empty before the answer comes; the outcome travels through added. The
    // callback holds its own copies of the texts, since the reference parameters may be gone by
    // then.
    m_state->setStaffLogin(
        person, loginText, pin.trimmed(),
        [self = QPointer(this), name = person.name, loginText,
         pin = pin.trimmed()](Refusal failed) {
            if (!self)
                return;
            // Lowered before added is sent, so a handler of that signal can start another login
            // straight away.
            self->setBusy(false);
            // The server's own sentence ends with a full stop; the message goes on after it.
            QString why = failed.value_or(QString());
            // "No connection." becomes "No connection", and the message reads "was not set: No
            // connection. You can set it later".
            if (why.endsWith(QLatin1Char('.')))
                why.chop(1);
            // The person is stored either way, so a failed login is told as part of added and not
            // as a refusal. The three texts go into one arg call, which keeps a name containing
            // "%2" from being filled in again.
            emit self->added(
                failed ? QStringLiteral("Added, but the phone login was not set: %1. You can set "
                                        "it later with the phone icon.")
                             .arg(why)
                       : QStringLiteral("Added. %1 signs in on their phone with %2 and starting "
                                        "PIN %3 (valid 48 hours).")
                             .arg(name, loginText, pin));
            self->fetchStatus();
        });
    return {};
}

QString StaffController::resetPin(qint64 id, const QString& pin) {
    if (!m_state)
        return {};
    const auto s = staffWithId(*m_state, id);
    // A person who is no longer in the list gives the same empty answer as a finished reset.
    if (!s)
        return {};
    return guardStore(QStringLiteral("Could not reset the PIN"),
                      [&] { return m_state->resetPin(*s, pin); })
        .value_or(QString());
}

QString StaffController::remove(qint64 id) {
    if (!m_state)
        return {};
    const auto s = staffWithId(*m_state, id);
    if (!s)
        return {};
    return guardStore(QStringLiteral("Could not remove the staff member"),
                      [&] { return m_state->removeStaff(*s); })
        .value_or(QString());
}

void StaffController::setLogin(qint64 id, const QString& login, const QString& pin) {
    if (!m_state || m_busy)
        return;
    const auto s = staffWithId(*m_state, id);
    // Unlike resetPin and remove, this answers with a text, because the caller waits for
    // loginAnswer.
    if (!s)
        return emit loginAnswer(QStringLiteral("This staff member was removed"));
    setBusy(true);
    m_state->setStaffLogin(
        *s, login.trimmed(), pin.trimmed(),
        [self = QPointer(this), name = s->name, login = login.trimmed(),
         pin = pin.trimmed()](Refusal failed) {
            if (!self)
                return;
            self->setBusy(false);
            // Sent for both outcomes, empty meaning set. The message with the sign-in details and
            // the new status request follow only on success.
            emit self->loginAnswer(failed.value_or(QString()));
            if (failed)
                return;
            emit self->message(
                QStringLiteral("Tell %1: sign in with %2, starting PIN %3 (valid 48 hours)")
                    .arg(name, login, pin));
            self->fetchStatus();
        });
}

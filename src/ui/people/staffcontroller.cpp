#include "ui/people/staffcontroller.h"

#include "ui/common/showntext.h"
#include "ui/common/storeguard.h"

namespace {
std::optional<Staff> staffWithId(const AppState& state, qint64 id) {
    for (const Staff& s : state.staff())
        if (s.id == id)
            return s;
    return std::nullopt;
}
} // namespace

QVariantList StaffController::rows() const {
    QVariantList list;
    if (!m_state)
        return list;
    const std::optional<qint64> me =
        m_state->current() ? std::optional<qint64>(m_state->current()->id) : std::nullopt;
    for (const Staff& s : m_state->staff()) {
        QString line = roleLabel(s.role);
        if (s.id == me)
            line += QStringLiteral(" · you");
        list << QVariantMap{{"id", s.id},
                            {"initial", s.name.left(1).toUpper()},
                            {"name", shownText(s.name)},
                            {"line", line},
                            {"resetTitle", QStringLiteral("New PIN for ") + s.name}};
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
    return static_cast<int>(std::find(allRoles.begin(), allRoles.end(), Role::Waiter) -
                            allRoles.begin());
}

QString StaffController::add(const QString& name, int roleIndex, const QString& pin) {
    if (!m_state || roleIndex < 0 || roleIndex >= static_cast<int>(allRoles.size()))
        return {};
    return guardStore(QStringLiteral("Could not add the staff member"),
                      [&] { return m_state->addStaff(name, allRoles[roleIndex], pin); })
        .value_or(QString());
}

QString StaffController::resetPin(qint64 id, const QString& pin) {
    if (!m_state)
        return {};
    const auto s = staffWithId(*m_state, id);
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

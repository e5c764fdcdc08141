/*
 * Derives what the shell displays from the AppState on each read, keeping only the selected index
 * and the id of the person it was chosen for. A change of the state runs refresh(), which corrects
 * the index first and then emits one changed signal, so that QML reads the other values again.
 * tabs() is the base for the icons, the bar items and the bounds of a selection, and it is empty
 * while nobody is signed in.
 */
#include "ui/shell/shellcontroller.h"

#include "state/roles.h"

#include <QLocale>

ShellController::ShellController(QObject* parent) : QObject(parent) {}

void ShellController::setState(AppState* state) {
    if (m_state == state)
        return;
    // The old state's signals are cut before the pointer moves; otherwise a replaced state would
    // go on calling refresh().
    if (m_state)
        disconnect(m_state, nullptr, this, nullptr);
    m_state = state;
    if (m_state)
        connect(m_state, &AppState::changed, this, &ShellController::refresh);
    emit stateChanged();
    refresh();
}

QString ShellController::view() const {
    // A device with a server address but no owner sign-in links first (a live client follows
    // its main device instead).
    if (m_state && !m_state->isHubClient() && m_state->cloudConfigured() &&
        m_state->s(QStringLiteral("cloud_token")).isEmpty())
        return QStringLiteral("gate");
    // The order of the checks matters: a missing state must be caught here, before current() is
    // called on it below.
    if (!m_state || m_state->needsSetup())
        return QStringLiteral("setup");
    if (!m_state->current())
        return QStringLiteral("login");
    return QStringLiteral("tabs");
}

QStringList ShellController::tabs() const {
    if (!m_state || !m_state->current())
        return {};
    return tabsOf(m_state->current()->role);
}

QStringList ShellController::tabIcons() const {
    QStringList icons;
    for (const QString& tab : tabs()) {
        if (tab == QLatin1String("Home"))
            icons << QStringLiteral("home");
        else if (tab == QLatin1String("Tables"))
            icons << QStringLiteral("table");
        else if (tab == QLatin1String("Reports"))
            icons << QStringLiteral("chart");
        else if (tab == QLatin1String("Kitchen"))
            icons << QStringLiteral("pot");
        else
            icons << QStringLiteral("menu");
    }
    return icons;
}

QVariantList ShellController::barItems() const {
    const QStringList t = tabs();
    const QStringList icons = tabIcons();
    // Four tabs put the new-order button in the middle (tab, tab, button, tab, tab); with any
    // other count it follows the first tab.
    const int newOrderAfter = t.size() == 4 ? 2 : 1;
    QVariantList items;
    for (int i = 0; i < t.size(); ++i) {
        items << QVariantMap{
            {"label", t[i]}, {"icon", icons[i]}, {"index", i}, {"newOrder", false}};
        if (i + 1 == newOrderAfter && canStartOrder())
            items << QVariantMap{{"newOrder", true}};
    }
    return items;
}

QString ShellController::statusText() const {
    const auto line = m_state ? m_state->statusLine() : std::nullopt;
    return line ? line->text : QString();
}

bool ShellController::statusIsError() const {
    const auto line = m_state ? m_state->statusLine() : std::nullopt;
    return line && line->isError;
}

// Every sign-in of another person starts on Tables (Kitchen for the kitchen); the same person
// signing in again keeps the tab they were on.
void ShellController::refresh() {
    if (m_state && m_state->current() && m_tabsChosenFor != m_state->current()->id) {
        m_tabsChosenFor = m_state->current()->id;
        // indexOf answers -1 for a role without a Tables tab, which max raises to 0, the first
        // tab.
        m_index = std::max<qsizetype>(0, tabs().indexOf(QStringLiteral("Tables")));
    }
    // Skipped while nobody is signed in: tabs() is empty then, and a reset to 0 would lose the tab
    // that the same person returns to.
    if (m_state && m_state->current() && m_index >= tabs().size())
        m_index = 0;
    emit changed();
}

QString ShellController::currentTab() const {
    const QStringList t = tabs();
    return m_index < t.size() ? t[m_index] : QString();
}

bool ShellController::canStartOrder() const {
    return m_state && m_state->current() && m_state->current()->role != Role::Kitchen;
}

QString ShellController::staffName() const {
    return m_state && m_state->current() ? m_state->current()->name : QString();
}

QString ShellController::staffInitial() const {
    return staffName().left(1).toUpper();
}

QString ShellController::roleLabel() const {
    return m_state && m_state->current() ? ::roleLabel(m_state->current()->role) : QString();
}

QString ShellController::headerTitle() const {
    if (!m_state)
        return {};
    const QString branch = m_state->s(QStringLiteral("branch_name"));
    return branch.isEmpty() ? m_state->businessName()
                            : m_state->businessName() + QStringLiteral(" · ") + branch;
}

QString ShellController::dateText() const {
    if (!m_state)
        return {};
    const QDate today = QDateTime::fromMSecsSinceEpoch(m_state->clock().nowMs()).date();
    // The fixed locale keeps the text in English whatever the device's language, for example "Sat,
    // 7 Mar".
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(today, QStringLiteral("ddd, d MMM"));
}

void ShellController::selectTab(int index) {
    if (index < 0 || index >= tabs().size() || index == m_index)
        return;
    m_index = index;
    emit changed();
}

void ShellController::selectTabNumber(int number) {
    // Numbers count from 1 and tabs from 0; number 0 becomes -1, which selectTab() ignores.
    selectTab(number - 1);
}

void ShellController::newOrder() {
    const qsizetype tables = tabs().indexOf(QStringLiteral("Tables"));
    // When Tables is already selected, selectTab() returns early and no signal goes out.
    if (tables >= 0)
        selectTab(static_cast<int>(tables));
}

void ShellController::lock() {
    if (m_state && m_state->current())
        m_state->lock();
}

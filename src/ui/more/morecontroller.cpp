/*
 * Builds the rows of a settings list as maps chosen by the signed-in person's role, and carries
 * out the actions behind those rows. entries() gives each row a key, and setSwitch() and
 * setChoice() act on the same keys, so a key has to be changed in both places. Both test the role
 * again before acting. Nothing is cached here: each text, row and permission is read from m_state
 * when asked for. Actions that return text answer an empty string when there is no refusal to
 * show.
 */
#include "ui/more/morecontroller.h"

#include "state/appversion.h"
#include "state/printerconfig.h"
#include "state/roles.h"
#include "ui/common/storeguard.h"

#include <QPointer>

namespace {
QVariantMap screenTile(const char* key, const QString& title, const char* screen) {
    return {{QStringLiteral("key"), QLatin1String(key)},
            {QStringLiteral("kind"), QStringLiteral("tile")},
            {QStringLiteral("title"), title},
            {QStringLiteral("screen"), QLatin1String(screen)}};
}

// The key doubles as the dialog's name, so renaming one renames the other.
QVariantMap dialogTile(const char* key, const QString& title) {
    return {{QStringLiteral("key"), QLatin1String(key)},
            {QStringLiteral("kind"), QStringLiteral("tile")},
            {QStringLiteral("title"), title},
            {QStringLiteral("dialog"), QLatin1String(key)}};
}

// The checked value is a snapshot taken when the list is built. A key without a branch in
// setSwitch() would give a switch that does nothing.
QVariantMap switchRow(const char* key, const QString& title, bool on) {
    return {{QStringLiteral("key"), QLatin1String(key)},
            {QStringLiteral("kind"), QStringLiteral("switch")},
            {QStringLiteral("title"), title},
            {QStringLiteral("checked"), on}};
}
} // namespace

QString MoreController::staffName() const {
    return m_state && m_state->current() ? m_state->current()->name : QString();
}

QString MoreController::staffInitial() const {
    return staffName().left(1).toUpper();
}

QString MoreController::roleLabel() const {
    // The leading :: picks the free function; without it the member of the same name would hide
    // it.
    return m_state && m_state->current() ? ::roleLabel(m_state->current()->role) : QString();
}

QVariantList MoreController::entries() const {
    // With nobody signed in there are no rows at all, not even the PIN one.
    if (!m_state || !m_state->current())
        return {};
    const Role role = m_state->current()->role;
    QVariantList out{dialogTile("pin", QStringLiteral("Change my PIN"))};
    if (may(role, Capability::CloseDay)) {
        out << screenTile("dayclose", QStringLiteral("Day close"), "DayCloseScreen.qml");
        out << screenTile("customers", QStringLiteral("Customers"), "CustomersScreen.qml");
    }
    const bool manage = may(role, Capability::ManageRestaurant);
    if (manage)
        out << screenTile("menu", QStringLiteral("Menu items"), "MenuManageScreen.qml");
    if (may(role, Capability::ManageStaff))
        out << screenTile("staff", QStringLiteral("Staff and roles"), "StaffScreen.qml");
    if (manage)
        out << screenTile("audit", QStringLiteral("Audit log"), "AuditScreen.qml");
    // This row is tied to the role itself, not to a capability, so a manager does not get it.
    if (role == Role::Admin)
        out << screenTile("cloud",
                          m_state->cloudLinked() ? QStringLiteral("Cloud account (connected)")
                                                 : QStringLiteral("Cloud account"),
                          "CloudAccountScreen.qml");
    // These rows come before the early return below because a role may run the main device without
    // managing the restaurant.
    if (mayRunMain()) {
        if (m_state->canBecomeMain())
            out << dialogTile("makemain", QStringLiteral("Make this the main device"));
        if (!m_state->isStaffPhone()) {
            // A device the role passed from shows off: turning it on asks for the role again.
            const bool superseded = m_state->live().status().link.superseded;
            // While superseded, the row shows off even if isMain() is still true, so the next tap
            // sends true to setMainDevice().
            QVariantMap row = switchRow("main",
                                        QStringLiteral("This is the main device (works offline, "
                                                       "prints for all)"),
                                        m_state->isMain() && !superseded);
            // Said before the switch is turned on, not after the first lost ticket.
            if (superseded)
                row.insert(QStringLiteral("note"),
                           QStringLiteral("Another device is the main device now. Turn this on "
                                          "to make this one the main device again."));
            else if (!m_state->isMain())
                row.insert(QStringLiteral("note"), mainPrinterWarning());
            out << row;
        }
    }
    // Rows added below this point are seen only by those who manage the restaurant.
    if (!manage)
        return out;
    out << dialogTile("tables", QStringLiteral("Number of tables (%1)").arg(m_state->tableCount()));
    out << screenTile("business", QStringLiteral("Business details"), "BusinessScreen.qml");
    out << screenTile("delivery", QStringLiteral("Swiggy / Zomato"), "DeliveryAppsScreen.qml");
    out << screenTile("printers", QStringLiteral("Printers"), "PrinterScreen.qml");
    // Only the stored text "1" counts as on; a missing or different value shows off.
    out << switchRow("keep_awake", QStringLiteral("Keep this device awake (counter)"),
                     m_state->s(QStringLiteral("keep_awake")) == QLatin1String("1"));
    out << switchRow("kot", QStringLiteral("KOT mode (send to kitchen)"), m_state->kotMode());
    out << switchRow("service", QStringLiteral("Service charge (5%)"), m_state->serviceCharge());
    // The index follows the order of the choices, 0 for the grid and 1 for the list; setChoice()
    // relies on the same order.
    out << QVariantMap{{QStringLiteral("key"), QStringLiteral("grid")},
                       {QStringLiteral("kind"), QStringLiteral("choice")},
                       {QStringLiteral("title"), QStringLiteral("Billing view")},
                       {QStringLiteral("choices"),
                        QStringList{QStringLiteral("Image grid"), QStringLiteral("List")}},
                       {QStringLiteral("index"), m_state->gridView() ? 0 : 1}};
    return out;
}

QString MoreController::versionText() const {
    return QStringLiteral("%1 %2").arg(QLatin1String(appName), QLatin1String(appVersion));
}

QString MoreController::mainPrinterWarning() const {
    return m_state ? ::mainPrinterWarning(*m_state).value_or(QString()) : QString();
}

QString MoreController::tablesText() const {
    return m_state ? QString::number(m_state->tableCount()) : QString();
}

void MoreController::lock() {
    if (m_state && m_state->current())
        m_state->lock();
}

// A true answer also means m_state is set, so callers use it without another null check. The same
// holds for mayRunMain().
bool MoreController::mayManage() const {
    return m_state && m_state->current() &&
           may(m_state->current()->role, Capability::ManageRestaurant);
}

// Every role but the waiter's and the kitchen's takes payments, and so may hold the orders.
bool MoreController::mayRunMain() const {
    return m_state && m_state->current() && m_state->current()->role != Role::Waiter &&
           m_state->current()->role != Role::Kitchen;
}

void MoreController::setSwitch(const QString& key, bool on) {
    // Handled ahead of the mayManage() test, which would turn away roles that may run the main
    // device but not manage. When refused here, the key falls through and matches no branch below.
    if (key == QLatin1String("main") && mayRunMain() && !m_state->isStaffPhone()) {
        m_state->setMainDevice(on);
        return;
    }
    if (!mayManage())
        return;
    if (key == QLatin1String("keep_awake")) {
        // Written as "1" or "0", the form entries() compares with, and stored before
        // updateKeepAwake() is called.
        m_state->setSetting(QStringLiteral("keep_awake"),
                            on ? QStringLiteral("1") : QStringLiteral("0"));
        m_state->updateKeepAwake();
    } else if (key == QLatin1String("kot"))
        m_state->setKotMode(on);
    else if (key == QLatin1String("service"))
        m_state->setServiceCharge(on);
}

void MoreController::setChoice(const QString& key, int index) {
    // Any other index, such as -1 for no selection, is ignored instead of being taken as the list
    // view.
    if (mayManage() && key == QLatin1String("grid") && (index == 0 || index == 1))
        m_state->setGridView(index == 0);
}

void MoreController::makeMain() {
    if (!m_state)
        return;
    // The callback may run after this controller is gone; the QPointer is then null and the result
    // is dropped.
    QPointer<MoreController> self(this);
    m_state->becomeMainFromStaff([self](Refusal failed) {
        if (self)
            emit self->message(failed.value_or(QStringLiteral("This is now the main device")));
    });
}

QString MoreController::changePin(const QString& current, const QString& newPin,
                                  const QString& again) {
    if (!m_state)
        return {};
    // Compared first, so a mistyped repeat never reaches the stored PIN.
    if (newPin != again)
        return QStringLiteral("The two new PINs are different");
    if (const Refusal refusal = guardStore(QStringLiteral("Could not change the PIN"),
                                           [&] { return m_state->changeOwnPin(current, newPin); }))
        return *refusal;
    emit message(QStringLiteral("PIN changed"));
    return {};
}

QString MoreController::setTables(const QString& text) {
    if (!mayManage())
        return QStringLiteral("Only an admin or manager can change the tables");
    bool ok = false;
    // " 12 " gives 12, while an empty text, "12a" or a number too large for an int leaves ok
    // false. The range is not tested here: -3 goes on to setTableCount(), and any refusal from
    // there is returned.
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        return QStringLiteral("Enter a number");
    return guardStore(QStringLiteral("Could not change the tables"),
                      [&] { return m_state->setTableCount(n); })
        .value_or(QString());
}

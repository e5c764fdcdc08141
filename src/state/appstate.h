#pragma once

#include "db/db.h"
#include "models/cart.h"
#include "models/customer.h"

#include <optional>
#include <QHash>
#include <QObject>
#include <QTimer>

// An operation a user starts answers nothing on success, or the one-line message to show.
using Refusal = std::optional<QString>;

// The one application state: staff, settings, menu and every open order. Screens read it, call
// its operations and redraw on changed(). Its operations live in one file per concern.
class AppState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString businessName READ businessName NOTIFY changed)
    Q_PROPERTY(bool needsSetup READ needsSetup NOTIFY changed)

public:
    static constexpr int tickIntervalMs = 60'000;

    AppState(Db& db, const Clock& clock, QObject* parent = nullptr);

    // Reads everything the screens need from the store; once at start-up.
    void load();
    // Starts the background tick: once at once, then every minute.
    void startBackground();
    void notifyListeners();

    // Settings: s() never touches the store; a stored empty value wins over the default.
    QString s(const QString& key, const QString& fallback = QString()) const;
    // Stores without waiting for the result and notifies; a failed write is only logged.
    void setSetting(const QString& key, const QString& value);
    // Stores and lets a failure reach the caller; does not notify.
    void saveLocal(const QString& key, const QString& value);

    int tableCount() const;
    bool serviceCharge() const;
    void setServiceCharge(bool on);
    bool kotMode() const;
    void setKotMode(bool on);
    bool gridView() const;
    void setGridView(bool on);
    bool needsSetup() const { return m_staff.empty(); }
    QString businessName() const;

    // Sets the number of dine-in tables (1 to 60); refused while a higher table has an order.
    Refusal setTableCount(int n);

    // Staff, sign-in and the audit log.
    bool login(const QString& pin);
    void logout();
    Refusal addStaff(const QString& name, Role role, const QString& pin);
    Refusal resetPin(const Staff& staff, const QString& pin);
    Refusal changeOwnPin(const QString& oldPin, const QString& newPin);
    Refusal removeStaff(const Staff& staff);
    // Writes under the signed-in user's name ("-" when nobody is); a failed write is only logged.
    void audit(const QString& action, const QString& detail);

    // Menu items.
    void saveItem(const MenuItem& item, bool isNew);
    void setInStock(const MenuItem& item, bool inStock);
    void deleteItem(const MenuItem& item);
    qint64 nextFreeCode() const;
    std::optional<MenuItem> itemWithCode(qint64 code, qint64 exceptId) const;
    const MenuItem* menuItem(qint64 id) const;

    // Categories.
    Refusal addCategory(const QString& name);
    Refusal renameCategory(const MenuCategory& category, const QString& name);
    void setCategoryHidden(const MenuCategory& category, bool hidden);
    void reorderCategories(const std::vector<MenuCategory>& list);
    Refusal deleteCategory(const MenuCategory& category);
    // "All", the visible categories, then item categories that have no record.
    QStringList categories() const;
    // Every category name, hidden ones included, then item categories without a record.
    QStringList allCategoryNames() const;
    bool isHiddenCategory(const QString& name) const;
    Refusal _checkCategoryName(const QString& name, qint64 exceptId) const;

    // The amounts of a place's order with its discount, the service charge and its GST rule.
    Totals totalsOf(qint64 place) const;

    const std::vector<Staff>& staff() const { return m_staff; }
    const std::optional<Staff>& current() const { return m_current; }
    const std::vector<MenuItem>& menu() const { return m_menu; }
    const std::vector<MenuCategory>& categoryList() const { return m_categoryList; }
    const Carts& carts() const { return m_carts; }
    const Settings& settings() const { return m_settings; }
    const QHash<qint64, QString>& states() const { return m_states; }
    const QHash<qint64, qint64>& since() const { return m_since; }
    const QHash<qint64, qint64>& rounds() const { return m_rounds; }
    const QHash<qint64, QString>& refs() const { return m_refs; }
    const Takings& today() const { return m_today; }
    const QTimer* tickTimer() const { return m_tickTimer; }

    Db& db() { return m_db; }
    const Clock& clock() const { return m_clock; }

signals:
    void changed();

private:
    void tick();
    void loadOrderMeta();
    void clearOrderMeta(qint64 place);
    void saveOrderMeta();
    const Staff* staffWithHash(const QString& hash) const;
    void reloadStaffKeepingCurrent();

    Db& m_db;
    const Clock& m_clock;

    std::vector<Staff> m_staff;
    std::optional<Staff> m_current;
    std::vector<MenuItem> m_menu;
    std::vector<MenuCategory> m_categoryList;
    Carts m_carts;
    QHash<qint64, Discount> m_discounts;
    QHash<qint64, Customer> m_customers;
    Settings m_settings;
    QHash<qint64, Cart> m_sent;
    QHash<qint64, QString> m_states;
    QHash<qint64, qint64> m_since;
    QHash<qint64, qint64> m_rounds;
    QHash<qint64, QString> m_refs;
    Takings m_today{{"total", 0}, {"count", 0}, {"Cash", 0},
                    {"UPI", 0},   {"Card", 0},  {"Online", 0}};
    QTimer* m_tickTimer = nullptr;
};

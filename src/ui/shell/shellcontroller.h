#pragma once

#include "state/appstate.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

// Decides what the shell shows: first-run setup, the PIN lock or the signed-in role's tabs, and
// which tab is selected. QML only lays out what it says.
class ShellController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppState* state READ state WRITE setState NOTIFY stateChanged)
    Q_PROPERTY(QString view READ view NOTIFY changed)
    Q_PROPERTY(QStringList tabs READ tabs NOTIFY changed)
    Q_PROPERTY(QStringList tabIcons READ tabIcons NOTIFY changed)
    // The phone's bottom bar: {label, icon, index} per tab and {newOrder: true} where it goes.
    Q_PROPERTY(QVariantList barItems READ barItems NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool statusIsError READ statusIsError NOTIFY changed)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE selectTab NOTIFY changed)
    Q_PROPERTY(QString currentTab READ currentTab NOTIFY changed)
    Q_PROPERTY(bool canStartOrder READ canStartOrder NOTIFY changed)
    Q_PROPERTY(QString staffName READ staffName NOTIFY changed)
    Q_PROPERTY(QString staffInitial READ staffInitial NOTIFY changed)
    Q_PROPERTY(QString roleLabel READ roleLabel NOTIFY changed)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY changed)
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)

public:
    explicit ShellController(QObject* parent = nullptr);

    AppState* state() const { return m_state; }
    void setState(AppState* state);

    // "setup", "login" or "tabs".
    QString view() const;
    QStringList tabs() const;
    QStringList tabIcons() const;
    QVariantList barItems() const;
    QString statusText() const;
    bool statusIsError() const;
    int currentIndex() const { return m_index; }
    QString currentTab() const;
    bool canStartOrder() const;
    QString staffName() const;
    QString staffInitial() const;
    QString roleLabel() const;
    QString headerTitle() const;
    QString dateText() const;

    Q_INVOKABLE void selectTab(int index);
    // Alt+1..4: a number beyond the role's tabs does nothing.
    Q_INVOKABLE void selectTabNumber(int number);
    // "New Order" takes the person to the Tables tab when the role has one.
    Q_INVOKABLE void newOrder();
    Q_INVOKABLE void lock();

signals:
    void stateChanged();
    void changed();

private:
    void refresh();

    AppState* m_state = nullptr;
    int m_index = 0;
    std::optional<qint64> m_tabsChosenFor;
};

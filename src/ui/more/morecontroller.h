#pragma once

#include "ui/common/stateview.h"

#include <QQmlEngine>
#include <QVariantList>

// The More tab: who is signed in, the tiles and switches the person's role may use, the version
// line, and the change-PIN and number-of-tables dialogs.
class MoreController : public StateView {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString staffName READ staffName NOTIFY changed)
    Q_PROPERTY(QString staffInitial READ staffInitial NOTIFY changed)
    Q_PROPERTY(QString roleLabel READ roleLabel NOTIFY changed)
    // One map per row, in screen order: {key, kind, title} and by kind
    //   "tile":   screen (a screen's file name) or dialog ("pin", "tables");
    //   "switch": checked;
    //   "choice": choices, index.
    Q_PROPERTY(QVariantList entries READ entries NOTIFY changed)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    Q_PROPERTY(QString tablesText READ tablesText NOTIFY changed)
    // Shown before this device takes the main role: the printers it lacks for it; "" when none.
    Q_PROPERTY(QString mainPrinterWarning READ mainPrinterWarning NOTIFY changed)

public:
    using StateView::StateView;

    QString staffName() const;
    QString staffInitial() const;
    QString roleLabel() const;
    QVariantList entries() const;
    QString versionText() const;
    QString tablesText() const;
    QString mainPrinterWarning() const;

    Q_INVOKABLE void lock();
    // The switches "main" (its own roles), "keep_awake", "kot" and "service" and the "grid" choice
    // (index 0 is Image grid); a person whose role may not change them changes nothing.
    Q_INVOKABLE void setSwitch(const QString& key, bool on);
    Q_INVOKABLE void setChoice(const QString& key, int index);
    // The make-main dialog's "Make main": its answer, or "This is now the main device", comes
    // as a message.
    Q_INVOKABLE void makeMain();

    // The dialogs' actions: the error line, or empty when done. A changed PIN also sends
    // message("PIN changed").
    Q_INVOKABLE QString changePin(const QString& current, const QString& newPin,
                                  const QString& again);
    Q_INVOKABLE QString setTables(const QString& text);

signals:
    void message(const QString& text);

private:
    bool mayManage() const;
    bool mayRunMain() const;
};

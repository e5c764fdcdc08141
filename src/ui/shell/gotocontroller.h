#pragma once

#include "state/appstate.h"
#include "ui/shell/goto.h"

#include <QObject>
#include <QQmlEngine>

// The Go-to dialog (Ctrl+K): what is typed, the entries it offers and what choosing one does.
class GotoController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppState* state MEMBER m_state NOTIFY changed)
    Q_PROPERTY(QStringList tabs MEMBER m_tabs NOTIFY changed)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(QStringList entries READ entries NOTIFY changed)

public:
    explicit GotoController(QObject* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    QStringList entries() const;

    // Performs an entry; false when there is no such entry (Enter with nothing offered).
    Q_INVOKABLE bool choose(int index);

signals:
    void changed();
    void tabChosen(int index);
    // A table, or a new order of the next token of its kind.
    void placeChosen(qint64 place);
    // A new order that cannot start, with the reason to show.
    void refused(const QString& text);

private:
    std::vector<GotoEntry> current() const;

    AppState* m_state = nullptr;
    QStringList m_tabs;
    QString m_text;
};

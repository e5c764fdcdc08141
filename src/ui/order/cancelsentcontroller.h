#pragma once

#include "ui/common/printing.h"

#include <QObject>
#include <QQmlEngine>

// The cancel-sent dialog: a manager's PIN takes one unit the kitchen already has off the order
// and prints its CANCELLED ticket. A manager refusal stays in the dialog for another try.
class CancelSentController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Printing* printing MEMBER m_printing NOTIFY changed)
    Q_PROPERTY(qint64 place MEMBER m_place NOTIFY changed)
    Q_PROPERTY(qint64 key MEMBER m_key NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    explicit CancelSentController(QObject* parent = nullptr);

    QString error() const { return m_error; }
    bool busy() const { return m_busy; }
    // Clears the message line, as the dialog opens for a line.
    Q_INVOKABLE void reset();
    // Answers through finished(): the dialog closes and shows the message, if any, as a toast.
    Q_INVOKABLE void submit(const QString& pin);

signals:
    void changed();
    void finished(const QString& message);

private:
    Printing* m_printing = nullptr;
    qint64 m_place = 0;
    qint64 m_key = 0;
    QString m_error;
    bool m_busy = false;
};

#pragma once

#include "ui/common/printing.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

// The strip that tells the counter a slip did not print, with Retry. Slips stay queued and are
// tried again by themselves; Retry tries every waiting one at once.
class PrintProblems : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Printing* printing READ printing WRITE setPrinting NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)

public:
    explicit PrintProblems(QObject* parent = nullptr) : QObject(parent) {}

    Printing* printing() const { return m_printing; }
    void setPrinting(Printing* printing);
    // "KOT Table 4 · Round 2 did not print: Could not reach printer 10.0.0.9:9100. It is tried
    // again by itself.", with the count of the others; "" when every slip printed.
    QString text() const;
    Q_INVOKABLE void retry();

signals:
    void changed();

private:
    QPointer<Printing> m_printing;
    QMetaObject::Connection m_watch;
};

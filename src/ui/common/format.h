#pragma once

#include <QObject>
#include <QQmlEngine>

// Money and place texts for QML, so screens never format them themselves.
class Format : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Format(QObject* parent = nullptr) : QObject(parent) {}
    // "₹14,15,879", "₹1,580.50"
    Q_INVOKABLE QString inr(double amount) const;
    // "14,15,879.00": two decimals, no symbol
    Q_INVOKABLE QString money(double amount) const;
    Q_INVOKABLE QString placeLabel(qint64 place) const;
};

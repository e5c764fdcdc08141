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
    Q_INVOKABLE QString inr(double amount) const;
    Q_INVOKABLE QString money(double amount) const;
    Q_INVOKABLE QString placeLabel(qint64 place) const;
};

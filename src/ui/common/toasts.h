#pragma once

#include <QObject>
#include <QQmlEngine>

// The one toast line of the window: a new toast replaces the one on screen.
class Toasts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Toasts(QObject* parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE void show(const QString& text, int seconds = 3) {
        emit shown(text, seconds * 1000);
    }

signals:
    void shown(const QString& text, int durationMs);
};

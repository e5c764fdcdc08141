#pragma once

#include <QObject>
#include <QQmlEngine>

// Screens ask here to open other screens; the window carries it out. So a tab deep in the shell
// never needs to know how screens are stacked.
class Navigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Navigator(QObject* parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE void openPlace(qint64 place) { emit placeRequested(place); }
    Q_INVOKABLE void openBoard() { emit boardRequested(); }

signals:
    void placeRequested(qint64 place);
    void boardRequested();
};

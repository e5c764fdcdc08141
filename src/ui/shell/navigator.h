#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QVariantMap>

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
    // A screen of the module by file name ("ItemFormScreen.qml"), with its initial properties;
    // it is pushed over the current one and closes back to it.
    Q_INVOKABLE void openScreen(const QString& url, const QVariantMap& properties = {}) {
        emit screenRequested(url, properties);
    }
    // The detail of a stored bill, by its id.
    Q_INVOKABLE void openBill(qint64 id) { emit billRequested(id); }

signals:
    void placeRequested(qint64 place);
    void boardRequested();
    void screenRequested(const QString& url, const QVariantMap& properties);
    void billRequested(qint64 id);
};

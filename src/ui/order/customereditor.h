#pragma once

#include "models/row.h"
#include "ui/common/stateview.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

// The customer sheet of an order. Typing edits the order's customer at once (the values stay
// when the sheet is closed without saving); "Save" tells every screen.
class CustomerEditor : public StateView {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 place MEMBER m_place NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(bool regular READ regular WRITE setRegular NOTIFY changed)
    Q_PROPERTY(QString refLabel READ refLabel NOTIFY changed)
    Q_PROPERTY(QString orderRef READ orderRef WRITE setOrderRef NOTIFY changed)
    // {name (the phone when there is no name), phone, storedName}, at most four.
    Q_PROPERTY(QVariantList suggestions READ suggestions NOTIFY changed)

public:
    explicit CustomerEditor(QObject* parent = nullptr);

    // Reads the directory of known customers, as the sheet opens.
    Q_INVOKABLE void load();

    QString title() const;
    QString phone() const;
    // A 10-character number that the directory knows fills the name too.
    void setPhone(const QString& phone);
    QString name() const;
    void setName(const QString& name);
    bool regular() const;
    void setRegular(bool regular);
    // "{platform} order ID" for a delivery-app order, else empty (no field).
    QString refLabel() const;
    QString orderRef() const;
    void setOrderRef(const QString& ref);
    QVariantList suggestions() const;

    Q_INVOKABLE void choose(int index);
    Q_INVOKABLE void save();
    // Closed without saving: the values stay on this device and every screen shows them.
    Q_INVOKABLE void keep();

signals:
    // A store failure while reading the directory, to show as a toast; the sheet goes on
    // without suggestions or the looked-up name.
    void message(const QString& text);

private:
    Customer* customer() const;

    qint64 m_place = 0;
    std::vector<Row> m_directory;
};

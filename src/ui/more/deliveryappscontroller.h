#pragma once

#include "ui/common/stateview.h"

#include <optional>
#include <QQmlEngine>

// The Swiggy / Zomato screen: the two commissions with their check, and the GST switches, which
// are stored the moment they change.
class DeliveryAppsController : public StateView {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString swiggy READ swiggy WRITE setSwiggy NOTIFY changed)
    Q_PROPERTY(QString zomato READ zomato WRITE setZomato NOTIFY changed)
    Q_PROPERTY(bool gstSwiggy READ gstSwiggy NOTIFY changed)
    Q_PROPERTY(bool gstZomato READ gstZomato NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    using StateView::StateView;

    QString swiggy() const { return m_swiggy; }
    void setSwiggy(const QString& text);
    QString zomato() const { return m_zomato; }
    void setZomato(const QString& text);
    bool gstSwiggy() const { return gstOn(QStringLiteral("Swiggy")); }
    bool gstZomato() const { return gstOn(QStringLiteral("Zomato")); }
    QString error() const { return m_error; }

    // platform is "Swiggy" or "Zomato".
    Q_INVOKABLE void setGst(const QString& platform, bool on);
    // True, after finished(), when both commissions were stored.
    Q_INVOKABLE bool save();

signals:
    void finished();

protected:
    void refresh() override;

private:
    bool gstOn(const QString& platform) const;
    bool mayManage() const;
    void setError(const QString& text);

    QString m_swiggy;
    QString m_zomato;
    QString m_error;
    bool m_loaded = false;
};

// A commission as typed: the trimmed text as a number from 0 to 100; nothing otherwise.
std::optional<double> parseCommission(const QString& text);

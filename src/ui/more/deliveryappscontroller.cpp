/*
 * Edits the commission and the GST switch of the two delivery apps. The commissions are typed into
 * m_swiggy and m_zomato and wait for save, whereas setGst stores its switch at once and gstOn
 * reads it straight from the settings. Both ways of writing ask mayManage first.
 */
#include "ui/more/deliveryappscontroller.h"

#include "models/money.h"
#include "state/roles.h"

#include <cmath>

std::optional<double> parseCommission(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || std::isnan(value) || value < 0 || value > 100)
        return std::nullopt;
    return value + 0.0; // "-0" is stored as 0.0
}

void DeliveryAppsController::refresh() {
    if (m_loaded || !m_state)
        return;
    m_loaded = true;
    m_swiggy = m_state->s(QStringLiteral("commission_Swiggy"), QStringLiteral("0"));
    m_zomato = m_state->s(QStringLiteral("commission_Zomato"), QStringLiteral("0"));
}

void DeliveryAppsController::setSwiggy(const QString& text) {
    if (text == m_swiggy)
        return;
    m_swiggy = text;
    emit changed();
}

void DeliveryAppsController::setZomato(const QString& text) {
    if (text == m_zomato)
        return;
    m_zomato = text;
    emit changed();
}

bool DeliveryAppsController::gstOn(const QString& platform) const {
    // GST counts as on without a state or a stored value; once stored, only "1" means on.
    return !m_state ||
           m_state->s(QStringLiteral("gst_") + platform, QStringLiteral("1")) == QLatin1String("1");
}

bool DeliveryAppsController::mayManage() const {
    return m_state && m_state->current() &&
           may(m_state->current()->role, Capability::ManageRestaurant);
}

void DeliveryAppsController::setError(const QString& text) {
    m_error = text;
    emit changed();
}

void DeliveryAppsController::setGst(const QString& platform, bool on) {
    // The name becomes part of the settings key, so any other text would create a stray setting.
    if (platform != QLatin1String("Swiggy") && platform != QLatin1String("Zomato"))
        return;
    if (!mayManage()) {
        setError(QStringLiteral("Only an admin or manager can change this"));
        return;
    }
    m_state->setSetting(QStringLiteral("gst_") + platform,
                        on ? QStringLiteral("1") : QStringLiteral("0"));
    m_state->audit(QStringLiteral("GST on %1 orders").arg(platform),
                   on ? QStringLiteral("on") : QStringLiteral("off"));
}

bool DeliveryAppsController::save() {
    if (!m_state)
        return false;
    if (!mayManage()) {
        setError(QStringLiteral("Only an admin or manager can change this"));
        return false;
    }
    const std::optional<double> swiggy = parseCommission(m_swiggy);
    const std::optional<double> zomato = parseCommission(m_zomato);
    // Both texts are parsed before either is stored, so a bad Zomato value also keeps a good
    // Swiggy value from being saved.
    if (!swiggy || !zomato) {
        setError(QStringLiteral("Enter a percentage between 0 and 100"));
        return false;
    }
    const QString swiggyText = plainReal(*swiggy);
    const QString zomatoText = plainReal(*zomato);
    try {
        m_state->saveLocal(QStringLiteral("commission_Swiggy"), swiggyText);
        m_state->saveLocal(QStringLiteral("commission_Zomato"), zomatoText);
    } catch (const std::exception& e) {
        // The first commission may already be stored when the second one fails, so listeners are
        // told in either case.
        m_state->notifyListeners();
        setError(
            QStringLiteral("Could not save the commissions: %1").arg(QString::fromUtf8(e.what())));
        return false;
    }
    m_state->audit(QStringLiteral("Delivery app commission changed"),
                   QStringLiteral("Swiggy %1%, Zomato %2%").arg(swiggyText, zomatoText));
    m_error.clear();
    // The fields take over the stored spelling, so typed extras such as surrounding spaces are
    // gone after a save.
    m_swiggy = swiggyText;
    m_zomato = zomatoText;
    m_state->notifyListeners();
    emit finished();
    return true;
}

#include "state/appstate.h"

#include <QDebug>

void AppState::checkOtherMain() {
    if (!cloudLinked() || isStaffPhone() || isMain()) {
        _setOtherMain(std::nullopt);
        return;
    }
    _api().get(QStringLiteral("/live/main"), [this](const ApiResult& r) {
        if (!r.ok())
            return; // unknown for now: the device stays as it is
        const QString id = textMember(r.answer, "mainId");
        std::optional<QString> other;
        if (!id.isEmpty() && id != deviceId()) {
            const QString name = textMember(r.answer, "mainName");
            other = name.isEmpty() ? QStringLiteral("another device") : name;
        }
        _setOtherMain(other);
    });
}

void AppState::_setOtherMain(const std::optional<QString>& name) {
    if (name == m_otherMain)
        return;
    m_otherMain = name;
    if (name)
        _enterViaMain();
    else
        _leaveViaMain();
    notifyListeners();
}

void AppState::_enterViaMain() {
    if (m_viaMain || isStaffPhone())
        return;
    m_viaMain = true;
    dropOwnMenu();
    if (m_live)
        m_live->_startHubClient();
}

void AppState::_leaveViaMain() {
    if (!m_viaMain)
        return;
    m_viaMain = false;
    if (m_live)
        m_live->stopHubClient();
    m_clientView.clientOffline = false;
    m_clientView.mainOffline = false;
    // The main device's menu, settings and orders were shown in place of this device's own;
    // its own come back from the store.
    try {
        m_settings = m_db.loadSettings();
        reloadMenu();
        setCategoryList(m_db.categories());
        loadOrders();
        readToday();
    } catch (const std::exception& e) {
        qWarning() << "Could not read this device's own orders again:" << e.what();
    }
}

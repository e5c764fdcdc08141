#include "hub/cloudlink.h"

#include <QUrl>

HubResult CloudLink::_wrap(const ApiResult& result) {
    if (result.ok())
        return HubResult{result.answer, {}};
    const ApiError& e = *result.error;
    switch (e.status) {
    case 400:
    case 403:
    case 413:
        return HubResult{result.answer, HubError{e.message, true}};
    case 401:
        return HubResult{result.answer,
                         HubError{QString::fromLatin1(e.code == QLatin1String("session_replaced")
                                                          ? sessionReplaced
                                                          : sessionEnded),
                                  false}};
    case 404:
        return HubResult{result.answer, HubError{QString::fromLatin1(counterNotConnected), false}};
    default:
        return HubResult{result.answer, HubError{e.message, false}};
    }
}

void CloudLink::snapshot(const QString& version, HubDone done) const {
    QString path = QStringLiteral("/live/snapshot");
    if (!version.isEmpty())
        path += QStringLiteral("?v=") + QString::fromLatin1(QUrl::toPercentEncoding(version));
    m_api.get(path, m_context,
              [done = std::move(done)](const ApiResult& result) { done(_wrap(result)); });
}

void CloudLink::send(const Json& command, HubDone done) const {
    m_api.post(QStringLiteral("/live/cmd"), command, m_context,
               [done = std::move(done)](const ApiResult& result) { done(_wrap(result)); });
}

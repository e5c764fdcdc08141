/*
 * Sends a client's requests to the relay and passes each answer through _wrap before the caller's
 * callback sees it. What happens next rests on that translation: HubClient drops a queued command
 * on a permanent error and may try it again on others.
 */
#include "hub/cloudlink.h"

#include <QUrl>

HubResult CloudLink::_wrap(const ApiResult& result) {
    if (result.ok())
        return HubResult{result.answer, {}};
    const ApiError& e = *result.error;
    HubError error{e.message, false, e.status, e.code};
    switch (e.status) {
    case 400:
    case 403:
    case 413:
        error.permanent = true;
        break;
    case 401:
        // HubClient and LiveClient compare the message with these two constants to recognise an
        // ended sign-in, so other wording here would stop the sign-out.
        error.message = QString::fromLatin1(
            e.code == QLatin1String("session_replaced") ? sessionReplaced : sessionEnded);
        break;
    case 404:
        error.message = QString::fromLatin1(counterNotConnected);
        break;
    default:
        break;
    }
    return HubResult{result.answer, std::move(error)};
}

void CloudLink::snapshot(const QString& version, HubDone done) const {
    QString path = QStringLiteral("/live/snapshot");
    if (!version.isEmpty())
        path += QStringLiteral("?v=") + QString::fromLatin1(QUrl::toPercentEncoding(version));
    m_api.get(path, m_context,
              [done = std::move(done)](const ApiResult& result) { done(_wrap(result)); });
}

void CloudLink::send(const Json& command, const QString& token, HubDone done) const {
    CloudApi(m_api.base(), token)
        .post(QStringLiteral("/live/cmd"), command, m_context,
              [done = std::move(done)](const ApiResult& result) { done(_wrap(result)); });
}

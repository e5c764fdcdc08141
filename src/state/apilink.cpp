#include "state/cloudclient.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

void ApiLink::get(const QString& path, ApiDone done) const {
    send(path, std::nullopt, std::move(done));
}

void ApiLink::post(const QString& path, Json body, ApiDone done) const {
    send(path, std::move(body), std::move(done));
}

void ApiLink::send(const QString& path, std::optional<Json> body, ApiDone done) const {
    if (m_client) {
        m_client->send(ApiRequest{m_base, m_token, path, std::move(body)}, m_context,
                       std::move(done));
        return;
    }
    // A program without a network side answers like a device without a network, and just as
    // late: callers never see their answer before the call returns.
    qWarning() << "No cloud client is set; the request" << path << "is not sent";
    QTimer::singleShot(0, m_context, [done = std::move(done)] {
        done(ApiResult{Json::object(), ApiError{0, QString::fromUtf8(unreachableText), {}}});
    });
}

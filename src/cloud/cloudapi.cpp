#include "cloud/cloudapi.h"

#include <memory>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>

CloudApi::Timeouts CloudApi::timeouts;

CloudApi::CloudApi(const QString& base, const QString& token) : m_token(token) {
    m_base = base.trimmed();
    while (m_base.endsWith(QLatin1Char('/')))
        m_base.chop(1);
}

void CloudApi::get(const QString& path, const QObject* context, ApiDone done) const {
    _send(path, std::nullopt, context, std::move(done));
}

void CloudApi::post(const QString& path, const Json& body, const QObject* context,
                    ApiDone done) const {
    _send(path, body, context, std::move(done));
}

namespace {
void reached(bool yes) {
    if (reachHook)
        reachHook(yes);
}

ApiResult unreachable() {
    reached(false);
    return ApiResult{Json::object(), ApiError{0, QString::fromUtf8(unreachableText), {}}};
}

// An answer of the server, whatever its status: Qt reports 4xx and 5xx statuses as errors of
// its own (400 and 418 as invalid operations, 407 as a proxy's), apart from the failures of the
// connection itself.
bool answered(const QNetworkReply& reply) {
    const QNetworkReply::NetworkError error = reply.error();
    const bool httpStatus =
        error == QNetworkReply::NoError ||
        error == QNetworkReply::ProxyAuthenticationRequiredError ||
        error == QNetworkReply::ProtocolInvalidOperationError ||
        error == QNetworkReply::InsecureRedirectError ||
        (error >= QNetworkReply::ContentAccessDenied &&
         error <= QNetworkReply::UnknownContentError) ||
        (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
    return httpStatus && reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

ApiResult readReply(QNetworkReply& reply) {
    if (!answered(reply)) {
        // The address and Qt's reason only; the token travels in a header and is never logged.
        qInfo().noquote() << "Cloud request" << reply.url().path()
                          << "failed:" << reply.errorString();
        return unreachable();
    }
    const QByteArray bytes = reply.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    [[maybe_unused]] const QString decoded = utf8(bytes);
    if (utf8.hasError())
        return unreachable();
    reached(true);
    Json answer = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!answer.is_object())
        answer = Json::object(); // plain text or an empty body: every member is absent
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status <= 299)
        return ApiResult{std::move(answer), {}};
    // A redirect not followed (to another host, as a captive portal's) is no answer of the
    // server: nothing it was sent is taken as done.
    if (status <= 399)
        return ApiResult{std::move(answer),
                         ApiError{status,
                                  QStringLiteral("The server address sends this device elsewhere "
                                                 "(%1). Check the server address.")
                                      .arg(status),
                                  {}}};
    const auto error = answer.find("error");
    if (error == answer.end())
        return ApiResult{std::move(answer),
                         ApiError{status, QStringLiteral("Request failed (%1)").arg(status), {}}};
    if (!error->is_string())
        return unreachable();
    const QString text = fromUtf8(error->get<std::string>());
    return ApiResult{std::move(answer), ApiError{status, text, text}};
}
} // namespace

void CloudApi::_send(const QString& path, const std::optional<Json>& body, const QObject* context,
                     ApiDone done) const {
    // One client per request, deleted (and its connection dropped) when the request ends.
    auto* manager = new QNetworkAccessManager;
    QNetworkRequest request(QUrl(m_base + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // The bearer token goes to this server only: a redirect to another host or port, or from
    // https to http, is not followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    if (!m_token.isEmpty())
        request.setRawHeader("authorization", "Bearer " + m_token.toUtf8());
    // Guards the answer's body once it has begun; the timer below covers the time before.
    request.setTransferTimeout(timeouts.answerMs);

    QNetworkReply* reply =
        body ? manager->post(request, QByteArray::fromStdString(body->dump(
                                          -1, ' ', false, Json::error_handler_t::replace)))
             : manager->get(request);

    // First the connection (until the request is on its way), then the wait for the answer to
    // begin; running out of either drops the request.
    auto* deadline = new QTimer(manager);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    enum class Phase { Connecting, Waiting, Answering };
    auto phase = std::make_shared<Phase>(Phase::Connecting);
    const auto awaitAnswer = [deadline, phase] {
        if (*phase != Phase::Connecting)
            return;
        *phase = Phase::Waiting;
        deadline->start(timeouts.answerMs);
    };
    QObject::connect(reply, &QNetworkReply::requestSent, deadline, awaitAnswer);
    QObject::connect(reply, &QNetworkReply::encrypted, deadline, awaitAnswer);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, deadline, [deadline, phase] {
        *phase = Phase::Answering;
        deadline->stop();
    });
    deadline->start(timeouts.connectMs);

    QObject::connect(reply, &QNetworkReply::finished, manager,
                     [manager, reply, watched = context != nullptr,
                      alive = QPointer<const QObject>(context), done = std::move(done)] {
                         const ApiResult result = readReply(*reply);
                         manager->deleteLater();
                         if (watched && !alive)
                             return; // the asker is gone
                         done(result);
                     });
}

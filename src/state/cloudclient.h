#pragma once

#include "models/json.h"

#include <functional>
#include <optional>
#include <QByteArray>
#include <QObject>
#include <QString>

// Every failure of a cloud request: the HTTP status (0 when the server was not reached), a
// message for the user, and the server's "error" member exactly as sent, when it sent one.
struct ApiError {
    int status = 0;
    QString message;
    std::optional<QString> code;
};

// The answer of a cloud request: the answer object, or the failure.
struct ApiResult {
    Json answer = Json::object();
    std::optional<ApiError> error;

    bool ok() const { return !error; }
};

// Runs once, on the event thread, when a request has ended.
using ApiDone = std::function<void(const ApiResult&)>;

// One request: GET when there is no body, else POST with the body. An empty token sends none.
struct ApiRequest {
    QString base;
    QString token;
    QString path; // begins with "/" and may carry a query
    std::optional<Json> body;
};

// What the application state needs of the network; main hands in the real one, and a test may
// hand in its own. The state never waits for it.
class CloudClient {
public:
    virtual ~CloudClient() = default;
    // Starts the request. `done` runs later on the event thread, unless `context` is gone by then.
    virtual void send(const ApiRequest& request, const QObject* context, ApiDone done) = 0;
};

// Told after every request whether the server was reached. One for the process; the
// application state installs it when its background work starts.
inline std::function<void(bool)> reachHook;

// The message of every request that did not reach the server.
inline constexpr const char* unreachableText =
    "Cannot reach the server. Check the internet connection.";

// A way to the server as one caller uses it: the base address, its token and the client. Cheap;
// made afresh for every request.
class ApiLink {
public:
    ApiLink(CloudClient* client, QString base, QString token, const QObject* context)
        : m_client(client), m_base(std::move(base)), m_token(std::move(token)), m_context(context) {
    }

    void get(const QString& path, ApiDone done) const;
    void post(const QString& path, Json body, ApiDone done) const;

private:
    void send(const QString& path, std::optional<Json> body, ApiDone done) const;

    CloudClient* m_client;
    QString m_base;
    QString m_token;
    const QObject* m_context;
};

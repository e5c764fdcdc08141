#pragma once

#include "state/cloudclient.h"

#include <QString>

// The HTTP client of the cloud server: JSON objects over HTTPS, a bearer token, and ApiError for
// every failure. Holds no connection: every request has its own, closed when it ends, and the
// object itself is cheap to make wherever it is needed.
class CloudApi {
public:
    struct Timeouts {
        int connectMs = 8'000; // until the request is on its way
        int answerMs = 20'000; // then until the answer begins, and between parts of it
    };
    // Tests shorten them; the program never changes them.
    static Timeouts timeouts;

    // Spaces around the base address and every "/" at its end are dropped. An empty token
    // sends none.
    explicit CloudApi(const QString& base, const QString& token = QString());

    const QString& base() const { return m_base; }

    // `done` runs once on the event thread, unless `context` is gone by then. The server's
    // answer object, or an ApiError: status 0 when the server was not reached, else the status
    // with the server's "error" text as message and code.
    void get(const QString& path, const QObject* context, ApiDone done) const;
    void post(const QString& path, const Json& body, const QObject* context, ApiDone done) const;
    void _send(const QString& path, const std::optional<Json>& body, const QObject* context,
               ApiDone done) const;

private:
    QString m_base;
    QString m_token;
};

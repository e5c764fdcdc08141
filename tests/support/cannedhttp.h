#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QQueue>
#include <QTcpServer>
#include <QTcpSocket>

// A small HTTP listener on 127.0.0.1 for the cases the real server never produces: it answers
// each request with the next canned bytes (or, while `silent`, accepts and never answers) and
// keeps every request it received.
class CannedHttp : public QObject {
public:
    struct Request {
        QByteArray method;
        QByteArray target;                     // path and query as sent
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    CannedHttp();
    QString baseUrl() const;

    // A whole HTTP/1.1 answer with a Content-Length, closing the connection after it.
    static QByteArray response(int status, const QByteArray& body,
                               const QByteArray& contentType = "application/json");
    // Queues the bytes of the next answer; without one queued the listener answers 200 "{}".
    void answerNext(const QByteArray& raw) { m_answers.enqueue(raw); }
    void setSilent(bool silent) { m_silent = silent; }

    QList<Request> received;

private:
    void read(QTcpSocket* socket);

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QQueue<QByteArray> m_answers;
    bool m_silent = false;
};

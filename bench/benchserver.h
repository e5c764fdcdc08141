#pragma once

#include <cstdio>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// Starts kelvora-server on a free port of 127.0.0.1 with these arguments and answers its base
// address once it listens, or "" (with its log on standard error) when it did not start. Its
// request log is read and dropped from then on.
inline QString startBenchServer(QProcess& server, const QStringList& arguments) {
    server.setProgram(QStringLiteral(KELVORA_SERVER));
    server.setArguments(QStringList{"--listen", "127.0.0.1:0"} + arguments);
    server.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    server.setReadChannel(QProcess::StandardError);
    server.start();
    QString log;
    static const QRegularExpression listening("listening on (http://127\\.0\\.0\\.1:\\d+)");
    for (int i = 0; i < 200; ++i) {
        server.waitForReadyRead(100);
        log += QString::fromUtf8(server.readAllStandardError());
        if (const auto found = listening.match(log); found.hasMatch()) {
            QObject::connect(&server, &QProcess::readyReadStandardError, &server,
                             [&server] { server.readAllStandardError(); });
            return found.captured(1);
        }
    }
    std::fprintf(stderr, "the server did not start: %s\n", qPrintable(log));
    return {};
}

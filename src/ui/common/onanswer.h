#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QPointer>

// Hands the future's answer to `handle` on the event thread, unless `receiver` has gone by then:
// a screen may close while its printer is still answering. The continuation sits on the
// application, which outlives every screen, because with Qt 6.4 a context object that dies before
// its future finishes aborts the program.
template <typename T, typename Handler>
void onAnswer(QFuture<T> future, QObject* receiver, Handler handle) {
    future.then(QCoreApplication::instance(),
                [alive = QPointer<QObject>(receiver), handle = std::move(handle)](const T& answer) {
                    if (alive)
                        handle(answer);
                });
}

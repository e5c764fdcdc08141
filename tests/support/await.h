#pragma once

#include <memory>
#include <optional>
#include <QEventLoop>
#include <QString>
#include <QTimer>

// Starts an operation that answers through a callback and runs the event loop until it has
// answered or `ms` have passed: the answer, or none when it never came.
template <typename T, typename Start> std::optional<T> awaitAnswer(Start&& start, int ms = 60000) {
    auto got = std::make_shared<std::optional<T>>();
    QEventLoop loop;
    bool waiting = false;
    start([got, &loop, &waiting](T value) {
        *got = std::move(value);
        if (waiting)
            loop.quit();
    });
    if (!*got) {
        waiting = true;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return *got;
}

// An answer that is a failure text or none, as text for QCOMPARE: "-" for none, and
// "(no answer)" when the operation never answered.
inline QString said(const std::optional<std::optional<QString>>& answer) {
    if (!answer)
        return QStringLiteral("(no answer)");
    return answer->value_or(QStringLiteral("-"));
}

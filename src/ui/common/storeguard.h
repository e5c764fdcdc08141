#pragma once

#include "state/appstate.h"

#include <exception>
#include <QDebug>
#include <type_traits>
#include <utility>

// Runs a screen's action on the state. A store failure (a locked, read-only or damaged file)
// becomes the one-line message the screen shows for a refusal, "{failure}: {reason}", instead
// of leaving the event loop, which would end the program. An action answering a Refusal keeps
// its own refusals; any other answer is left to the action to hand out through its captures.
template <typename Action> Refusal guardStore(const QString& failure, Action&& action) {
    try {
        if constexpr (std::is_same_v<std::invoke_result_t<Action>, Refusal>) {
            return std::forward<Action>(action)();
        } else {
            std::forward<Action>(action)();
            return std::nullopt;
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << failure << ":" << e.what();
        return failure + QStringLiteral(": ") + QString::fromUtf8(e.what());
    }
}

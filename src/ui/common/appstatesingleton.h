#pragma once

#include "state/appstate.h"

#include <QJSEngine>
#include <QQmlEngine>

// Hands the AppState that main() built to QML as the singleton "AppState".
struct AppStateSingleton {
    Q_GADGET
    QML_FOREIGN(AppState)
    QML_NAMED_ELEMENT(AppState)
    QML_SINGLETON

public:
    inline static AppState* instance = nullptr;

    static AppState* create(QQmlEngine*, QJSEngine* engine) {
        Q_ASSERT(instance);
        // The engine must never delete the state it did not create.
        QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
        Q_ASSERT(!engine || instance->thread() == engine->thread());
        return instance;
    }
};

#pragma once

#include "state/appstate.h"
#include "ui/reports/dayclosecontroller.h"

#include <QJSEngine>
#include <QQmlEngine>

// The day close view model, which the reports module keeps free of QML, as a QML type. It needs
// the application state to be built, so screens get one from DayCloseFactory.
struct DayCloseControllerForeign {
    Q_GADGET
    QML_FOREIGN(DayCloseController)
    QML_NAMED_ELEMENT(DayCloseController)
    QML_UNCREATABLE("Made by DayCloseFactory.make")
};

class DayCloseFactory : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit DayCloseFactory(QObject* parent = nullptr) : QObject(parent) {}

    // A view model for one day close screen, deleted with owner (the screen).
    Q_INVOKABLE DayCloseController* make(AppState* state, QObject* owner) const {
        if (!state || !owner)
            return nullptr;
        auto* controller = new DayCloseController(*state, owner);
        QJSEngine::setObjectOwnership(controller, QJSEngine::CppOwnership);
        return controller;
    }
};

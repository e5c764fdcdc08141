#pragma once

#include "printing/printers.h"
#include "printing/printjobs.h"

#include <QObject>
#include <QQmlEngine>

// The printers and print jobs that main() built, handed to screens as the singleton "Printing".
// View models that print take it as a property, so tests give them their own printers.
class Printing : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    Printing(AppState& state, const Printers& printers, QObject* parent = nullptr)
        : QObject(parent), m_printers(printers), m_jobs(state, printers) {}

    const Printers& printers() const { return m_printers; }
    PrintJobs& jobs() { return m_jobs; }

    inline static Printing* instance = nullptr;

    static Printing* create(QQmlEngine*, QJSEngine* engine) {
        Q_ASSERT(instance);
        QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
        Q_ASSERT(!engine || instance->thread() == engine->thread());
        return instance;
    }

private:
    const Printers& m_printers;
    PrintJobs m_jobs;
};

#pragma once

#include "state/appstate.h"

#include <QObject>

// Base of the management screens' views: follows the state, refreshes what it keeps, and tells
// QML to read again whenever the state changes.
class StateView : public QObject {
    Q_OBJECT
    Q_PROPERTY(AppState* state READ state WRITE setState NOTIFY changed)

public:
    explicit StateView(QObject* parent = nullptr) : QObject(parent) {}
    AppState* state() const { return m_state; }
    void setState(AppState* state);

signals:
    void changed();

protected:
    // Views that read the store keep the rows here rather than query from a QML binding.
    virtual void refresh() {}
    void refreshAndNotify();

    AppState* m_state = nullptr;
};

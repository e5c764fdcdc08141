#pragma once

#include "ui/common/stateview.h"

#include <QQmlEngine>

// The gate a device without an owner sign-in shows: why it was signed out, if it was, and the
// way to use the counter without a cloud account.
class GateController : public StateView {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString signedOutNote READ signedOutNote NOTIFY changed)

public:
    using StateView::StateView;

    QString signedOutNote() const;
    // Turns the cloud off on this device ("api_url" blank): it bills at once, and the owner
    // links it later from More > Cloud account.
    Q_INVOKABLE void useWithoutCloud();
};

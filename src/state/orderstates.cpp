/*
 * Checks state texts against orderStates and gives their labels, comparing exactly, so "New" is
 * not a known state.
 */
#include "state/orderstates.h"

bool isOrderState(const QString& s) {
    for (const char* known : orderStates)
        if (s == QLatin1String(known))
            return true;
    return false;
}

QString stateLabel(const QString& state) {
    if (state == QLatin1String("new"))
        return QStringLiteral("New");
    if (state == QLatin1String("ready"))
        return QStringLiteral("Ready");
    if (state == QLatin1String("served"))
        return QStringLiteral("Served");
    if (state == QLatin1String("billreq"))
        return QStringLiteral("Bill requested");
    // "cooking" has no test above and gets its label here.
    return QStringLiteral("Cooking");
}

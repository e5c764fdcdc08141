/*
 * Adds one payment mode's sum and count to the takings, gathering modes that start with "Online"
 * under one key.
 */
#include "db/db.h"

void addTakings(Takings& takings, const QString& mode, double total, double count) {
    const QString key = mode.startsWith(QLatin1String("Online")) ? QStringLiteral("Online") : mode;
    takings[key] += total;
    takings[QStringLiteral("total")] += total;
    takings[QStringLiteral("count")] += count;
}

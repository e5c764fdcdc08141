#pragma once

#include <QString>

// "1 item", otherwise "{n} items".
QString itemsText(qint64 n);
// The time since a moment, in whole minutes rounded down: "just now", "{m} min",
// "{h} h {mm} min", then "{d} d {hh} h".
QString waited(qint64 sinceMs, qint64 nowMs);
// How urgent a kitchen ticket looks: "ready", "late" (over 20 minutes in its state),
// "waiting" (over 10 minutes) or "fresh".
QString ticketUrgency(const QString& state, qint64 sinceMs, qint64 nowMs);

#pragma once

#include "models/json.h"
#include "state/liveparsed.h"

#include <vector>

// What the relay last accepted from this main device.
struct PushedSoFar {
    QString staticVersion; // "" before the first push
    QString dynHash;       // "" before the first push
    qint64 lastBeatAtMs = 0;
};

// One push of the main device and what it will mean once the relay accepts it.
struct LivePush {
    static constexpr qint64 beatAfterMs = 30'000;

    Json body;
    QString staticVersion; // the values to remember after success
    QString dynHash;
    bool keepsAlive = false; // carries "dyn" or "beat"
};

// "static" and "dyn" only when they changed since the last accepted push; otherwise a bare
// "beat" at most every 30 seconds; "ack" when a command was applied since (ackId above 0);
// "mainId" always.
LivePush composePush(const Json& statics, const Json& dyn, const PushedSoFar& last, qint64 nowMs,
                     qint64 ackId, const QString& mainId);

// The push answer's "commands": absent or null is none; a list keeps its objects in order.
Parsed<std::vector<Json>> pushCommands(const Json& answer);

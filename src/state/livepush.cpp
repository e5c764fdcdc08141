/*
 * Builds the body of a push from what changed since the last accepted one, and reads the commands
 * out of the answer. composePush leaves `last` untouched: the caller takes over the new version
 * and hash after success, so a failed push is composed again with the same parts.
 */
#include "state/livepush.h"

#include "state/livesnapshot.h"

LivePush composePush(const Json& statics, const Json& dyn, const PushedSoFar& last, qint64 nowMs,
                     qint64 ackId, const QString& mainId) {
    LivePush push;
    push.body = Json::object();
    push.staticVersion = textMember(statics, "version");
    push.dynHash = jsonMd5(dyn);
    if (push.staticVersion != last.staticVersion)
        push.body["static"] = statics;
    if (push.dynHash != last.dynHash) {
        push.body["dyn"] = dyn;
        push.keepsAlive = true;
    } else if (nowMs - last.lastBeatAtMs > LivePush::beatAfterMs) {
        // The comparison is strict: 30,000 ms after the last beat nothing is added, at 30,001 ms
        // the beat goes out.
        push.body["beat"] = true;
        push.keepsAlive = true;
    }
    if (ackId > 0)
        push.body["ack"] = ackId;
    push.body["mainId"] = toUtf8(mainId);
    return push;
}

Parsed<std::vector<Json>> pushCommands(const Json& answer) {
    std::vector<Json> commands;
    const auto found = answer.is_object() ? answer.find("commands") : answer.end();
    if (!answer.is_object() || found == answer.end() || found->is_null())
        return Parsed<std::vector<Json>>{std::move(commands), {}};
    if (!found->is_array())
        return Parsed<std::vector<Json>>::fail(QStringLiteral("\"commands\" is not a list"));
    // Entries that are not objects are dropped without an error.
    for (const Json& command : *found)
        if (command.is_object())
            commands.push_back(command);
    return Parsed<std::vector<Json>>{std::move(commands), {}};
}

/*
 * Turns the stored holder and an incoming push into a decision, then into the push's answer. No
 * state is kept here: the epoch and push number in one decision must be stored, because the next
 * is judged against them.
 */
#include "relay/mainrole.h"

namespace kelvora::server {

MainDecision decideMain(const std::optional<MainHolder>& current, const PushClaim& push,
                        std::int64_t nowMs, std::int64_t silenceMs) {
    MainDecision d;
    const bool held = current && !current->mainId.empty();
    const bool mine = held && current->mainId == push.mainId;
    if (push.epoch > 0) {
        if (!mine || push.epoch != current->epoch) {
            d.verdict = MainVerdict::Superseded;
            return d;
        }
        d.verdict = MainVerdict::Accepted;
        d.epoch = current->epoch;
        // Without a number (an older app) every push is taken as the newest.
        const bool newest = !push.n || *push.n > current->lastPush;
        // With 7 stored, a late push 5 is accepted but stores nothing and keeps 7; an unnumbered
        // one stores its snapshots and also keeps 7.
        d.lastPush = push.n && newest ? *push.n : current->lastPush;
        d.storeStatic = newest;
        d.storeDyn = newest;
        return d;
    }
    if (held && !mine && nowMs - current->pushedAt < silenceMs) {
        d.verdict = MainVerdict::Taken;
        return d;
    }
    d.verdict = MainVerdict::Granted;
    // Rises even when the holder claims again, so its pushes under the earlier epoch become
    // superseded.
    d.epoch = (current ? current->epoch : 0) + 1;
    d.lastPush = push.n.value_or(0);
    d.newHolder = !mine;
    d.storeStatic = true;
    d.handover = current.has_value();
    return d;
}

std::optional<std::string> handoverOf(std::string storedDyn) {
    if (storedDyn.empty() || storedDyn == "{}")
        return std::nullopt;
    return storedDyn;
}

void answerOf(const MainDecision& d, const LivePush& push, LivePushResult& result) {
    if (!d.accepted()) {
        result.superseded = d.verdict == MainVerdict::Superseded;
        return;
    }
    result.holder.clear();
    result.accepted = true;
    result.granted = d.verdict == MainVerdict::Granted;
    result.newMain = d.newHolder;
    result.epoch = d.epoch;
    // A repeated grant to the same device changes the view only through a static part, since
    // grants leave storeDyn false.
    result.viewChanged =
        d.newHolder || (d.storeStatic && push.staticJson) || (d.storeDyn && push.dynJson);
}

} // namespace kelvora::server

#pragma once

#include "store/store.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kelvora::server {

// Who holds an account's main role, as the relay stored it.
struct MainHolder {
    std::string mainId;
    std::int64_t pushedAt = 0;
    std::int64_t epoch = 0;    // raised by every grant of the role; 0 before the first
    std::int64_t lastPush = 0; // the number of the push whose snapshots are stored
};

// What a push says about the role: the device, the epoch it was granted (0: it asks for the
// role) and its number within that epoch, when it sends one.
struct PushClaim {
    std::string mainId;
    std::int64_t epoch = 0;
    std::optional<std::int64_t> n;
};

enum class MainVerdict {
    Granted,    // the role is (again) this device's, under a new epoch
    Accepted,   // a push of the holder under its epoch
    Superseded, // the push names an epoch that is no longer the holder's
    Taken,      // a claim while another device holds the role and is not silent
};

struct MainDecision {
    MainVerdict verdict = MainVerdict::Taken;
    std::int64_t epoch = 0;    // granted or accepted: the epoch the row holds after this push
    std::int64_t lastPush = 0; // granted or accepted: the push number the row holds after it
    bool newHolder = false;    // granted to another device than the one that held the role
    bool storeStatic = false;  // the push's static part, name and battery are the newest
    bool storeDyn = false;     // the push's dynamic snapshot is the newest
    bool handover = false;     // the stored dynamic snapshot goes back with the answer

    bool accepted() const {
        return verdict == MainVerdict::Granted || verdict == MainVerdict::Accepted;
    }
};

// The one rule of the main role. A device pushes under the epoch it was granted; a push under
// any other epoch is refused however long the holder has been silent, so that a device whose
// grant was superseded never takes orders again unless it is asked to. A claim (epoch 0) is
// granted when nobody holds the role, the claimer already holds it, or the holder has been
// silent for `silenceMs`; the claim's dynamic snapshot is not stored, the claimer first merges
// the former holder's. Numbered pushes store their snapshots only when they are newer than the
// stored one, so a push that commits late cannot overwrite a newer snapshot. Pure: the stores
// call it under their lock on the account's row.
MainDecision decideMain(const std::optional<MainHolder>& current, const PushClaim& push,
                        std::int64_t nowMs, std::int64_t silenceMs);

// What the push's answer says of the decision; the stores add the handover and the commands.
// A refused push keeps `result.holder`, the name of the device that holds the role.
void answerOf(const MainDecision& decision, const LivePush& push, LivePushResult& result);

// A command handed out under `epoch` that was handed out under an earlier one: that main device
// may have applied it without acknowledging it.
inline bool inDoubt(std::int64_t deliveredEpoch, std::int64_t epoch) {
    return deliveredEpoch > 0 && deliveredEpoch < epoch;
}

// What a grant hands over of the stored dynamic snapshot: none when nothing was stored.
std::optional<std::string> handoverOf(std::string storedDyn);

} // namespace kelvora::server

// The rule shared by the invitations that appear on their own (the rate dialog, the share
// invitation): re-armed by a new app version name, then offered at most once per 259201 s.
// Times are whole seconds since the epoch, stored as doubles in the stored settings. Stateless.
#pragma once

#include <cstdint>

#include "core/ui/AddMade.h"
#include "engine/base/Ref.h"

namespace invitation_gate {

// Three days and one second: a stamp exactly three days old is not yet due.
constexpr int64_t kWaitSeconds = 259201;

// The stored settings of one invitation.
struct Keys {
    const char* version;   // the app version name at the last re-arm
    const char* enable;    // whether the invitation may still be offered
    const char* lastTime;  // the stamp of the last offer (or re-arm)
};

// When the stored version name differs from the app's (byte for byte), stores the app's, switches
// the invitation on and stores `rearmStamp` as its time, then flushes.
void rearmOnNewVersion(const Keys& keys, double rearmStamp);
// Whether at least kWaitSeconds passed from the stamp (cut to whole seconds) to `now`. A stamp
// later than now (a clock set back) is not due: these are invitations, not paid features.
bool isDue(double stamp, int64_t now);

// A new invitation of type T on `parent` at `z`; false (with a log line naming `name`) when it
// cannot be made, so that the gate stores nothing.
template <typename T>
bool addInvitation(eng::Node* parent, int z, const char* name) {
    return addMade(parent, eng::create<T>(), z, -1, name, nullptr);
}

}  // namespace invitation_gate

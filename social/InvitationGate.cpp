/*
 * Re-arms one invitation's stored settings when the app's version name changes, and tells from a
 * stored stamp whether its waiting time is over.
 */
#include "social/InvitationGate.h"

#include <string>

#include "core/platform/JavaBridge.h"
#include "engine/platform/UserDefault.h"

namespace invitation_gate {

void rearmOnNewVersion(const Keys& keys, double rearmStamp) {
    eng::UserDefault* settings = eng::UserDefault::getInstance();
    const std::string version = PackageUtil::version();
    if (settings->getStringForKey(keys.version, "") == version) return;
    settings->setStringForKey(keys.version, version);
    settings->setBoolForKey(keys.enable, true);
    settings->setDoubleForKey(keys.lastTime, rearmStamp);
    settings->flush();
}

// A stamp of 1000.9 is cut to 1000, so it first counts as due at now = 260201.
bool isDue(double stamp, int64_t now) { return now - static_cast<int64_t>(stamp) >= kWaitSeconds; }

}  // namespace invitation_gate

// The results screen's restart: the heart check, then the rebuild of the run 0.5 s later, with
// autoplay left as it was.
#include "core/save/UserData.h"
#include "core/ui/AddMade.h"
#include "dialogs/FreeFullHeartUI.h"
#include "dialogs/GameOverUI.h"
#include "dialogs/RunRebuild.h"
#include "dialogs/ShopHeartUI.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"

namespace {

constexpr int kHeartScreenZ = 100;
constexpr float kRestartDelay = 0.5f;

}  // namespace

void GameOverUI::doRestart() {
    isRecordAvailable = false;
    if (UserData::getInstance()->getHeart() < 1) {
        // Not leaving yet: with hearts bought or given the player may restart or go home.
        lockFor(kPressLock);
        if (!FreeFullHeartUI::show(this, kHeartScreenZ)) {
            addMade(this, ShopHeartUI::create(), kHeartScreenZ, -1, "GameOverUI", [this] { isCanTouch = true; });
        }
        return;
    }
    phase = Phase::Leaving;
    runAction(eng::Sequence::create(eng::DelayTime::create(kRestartDelay), eng::CallFunc::create([this] {
        run_rebuild::rebuild(*this, run_rebuild::Autoplay::Keep);
    })));
}

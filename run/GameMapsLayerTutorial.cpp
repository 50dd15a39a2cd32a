// GameMapsLayer: the tutorial's tip overlay, text boxes and closing dialog, the 3-2-1 countdown
// that resumes a paused run, and the assist timer's per-second step.
#include <algorithm>

#include "core/data/FormatString.h"
#include "core/media/SoundMgr.h"
#include "core/tables/TextMgr.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Device.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "run/GameMapsLayer.h"
#include "run/RunEffects.h"
#include "run/TutorialTips.h"

namespace {

constexpr int kOverlayZ = 100;

}  // namespace

void GameMapsLayer::addTutorialBg(const std::string& text) {
    tutorial_tips::showTipBackground(*this, visibleSize, text);
}

void GameMapsLayer::addTutorialTips() { tutorial_tips::showTipBox(*this, visibleSize); }

void GameMapsLayer::showTutorialTips() { tutorial_tips::showRetryBox(*this); }

// The tip picture is hidden at once, but the run stays paused while the overlay counts: the steps
// that restart it sit in the callback handed to the overlay. A missing uiNode or tip picture only
// skips the hiding.
void GameMapsLayer::gameCountdown(bool thenSos) {
    if (uiNode) {
        if (eng::Node* tip = GameHelper::findWidget<eng::Node>(uiNode, "TipImageView", "GameRunning")) {
            tip->setVisible(false);
        }
    }
    runfx::countdownOverlay(this, eng::Vec2(visibleSize.width / 2, visibleSize.height / 2), kOverlayZ, "GameMapsLayer",
                            [this, thenSos] {
                                // The flag is cleared first, so doResume and gaemContinue already
                                // run with the layer marked as unpaused.
                                isPause = false;
                                doResume();
                                gaemContinue();
                                SoundMgr::getInstance()->resumeAll();
                                if (thenSos) sosStart();
                                sosButton->setTouchEnabled(true);
                            });
}

// Takes one off per call whatever dt is, so it relies on being scheduled once a second. The label
// shows the value after the step: from 3 it shows 2, 1, 0, and the call that reaches 0 hides the
// timer and unschedules itself.
void GameMapsLayer::autoCountdown(float /*dt*/) {
    autoTime -= 1;
    autoTimeLabel->setString(formatString("%d", autoTime));
    if (autoTime <= 0) {
        autoTimer->setVisible(false);
        unschedule("autoCountdown");
    }
}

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
#include "engine/render/SpriteFrameCache.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "run/GameMapsLayer.h"
#include "run/TutorialTips.h"

namespace {

constexpr int kOverlayZ = 100;

}  // namespace

void GameMapsLayer::addTutorialBg(const std::string& text) {
    tutorial_tips::showTipBackground(*this, visibleSize, text);
}

void GameMapsLayer::addTutorialTips() { tutorial_tips::showTipBox(*this, visibleSize); }

void GameMapsLayer::showTutorialTips() { tutorial_tips::showRetryBox(*this); }

void GameMapsLayer::gameCountdown(bool thenSos) {
    const eng::Vec2 centre(visibleSize.width / 2, visibleSize.height / 2);
    eng::Sprite* mask = frameSprite("diamond_mask.png");
    mask->setPosition(centre);
    addChild(mask, kOverlayZ);
    if (uiNode) {
        if (eng::Node* tip = GameHelper::findWidget<eng::Node>(uiNode, "TipImageView", "GameRunning")) {
            tip->setVisible(false);
        }
    }
    eng::Sprite* number = frameSprite("resurrection_countdown_3.png");
    number->setPosition(centre);
    addChild(number, kOverlayZ + 1);
    auto show = [number](const char* frame) {
        return eng::CallFunc::create([number, frame] {
            if (eng::SpriteFrame* next = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)) {
                number->setSpriteFrame(next);
            }
        });
    };
    mask->runAction(eng::Sequence::create(
        eng::DelayTime::create(1.0f), show("resurrection_countdown_2.png"), eng::DelayTime::create(1.0f),
        show("resurrection_countdown_1.png"), eng::DelayTime::create(1.0f), eng::CallFunc::create([this, number, thenSos] {
            number->removeFromParentAndCleanup(true);
            isPause = false;
            doResume();
            gaemContinue();
            SoundMgr::getInstance()->resumeAll();
            if (thenSos) sosStart();
            sosButton->setTouchEnabled(true);
        }),
        eng::RemoveSelf::create()));
}

void GameMapsLayer::autoCountdown(float /*dt*/) {
    autoTime -= 1;
    autoTimeLabel->setString(formatString("%d", autoTime));
    if (autoTime <= 0) {
        autoTimer->setVisible(false);
        unschedule("autoCountdown");
    }
}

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

namespace {

constexpr int kTipTag = 125;  // the tip overlay and the closing dialog, never both at once
constexpr int kBoxTag = 126;
constexpr int kBackgroundTimelineTag = 1874;
constexpr int kOverlayZ = 100;

const char* tipFont() {
    return eng::Device::getCurrentLanguage() == eng::LanguageType::Chinese ? "res/fonts/tswd.ttf"
                                                                           : "res/fonts/font3.ttf";
}

eng::Action* pulse(float low) {
    return eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(0.5f, low), eng::ScaleTo::create(0.5f, 1.0f)));
}

}  // namespace

void GameMapsLayer::addTutorialBg(const std::string& text) {
    const float W = visibleSize.width;
    const float H = visibleSize.height;
    eng::Sprite* background = imageSprite("bg/background_0_1.png");
    background->setPosition(W / 2, H / 2);
    const eng::Size size = background->getContentSize();
    if (size.width > 0 && size.height > 0) background->setScale(std::max(W / size.width, H / size.height));
    addChild(background, kOverlayZ, kTipTag);

    eng::Sprite* finger = imageSprite("image/TouchEffect/finger_guide.png");
    finger->setAnchorPoint(eng::Vec2(0.5f, 0));
    finger->setPosition(0.3f * W, 0);
    background->addChild(finger, 10);
    finger->runAction(pulse(0.8f));

    eng::ui::Text* label = eng::ui::Text::create(text, "Helvetica", 35);
    label->setFontName(tipFont());
    label->setPosition(eng::Vec2(0.3f * W, finger->getContentSize().height + 20));
    background->addChild(label, 10);
    label->runAction(pulse(0.8f));

    schedule([this](float dt) { updateTouchEffect(dt); }, 0.3f, "updateTouchEffect");
}

void GameMapsLayer::addTutorialTips() {
    const int shown = tutorialStep;
    auto* box = eng::ui::ImageView::create("image/TouchEffect/tex_bg.png");
    box->setScale9Enabled(true);
    box->setTag(kBoxTag);
    box->setPosition(eng::Vec2(visibleSize.width / 2, visibleSize.height / 2));
    if (shown == 4) box->setContentSize(eng::Size(310, 100));
    box->setOpacity(0);
    addChild(box, kOverlayZ);

    eng::ui::Text* label =
        eng::ui::Text::create(TextMgr::VALUE(formatString("TID_TUTORIAL_BOX_TIPS_%d", shown)), "Helvetica", 30);
    label->setFontName(tipFont());
    label->setPosition(eng::Vec2(box->getContentSize().width / 2, box->getContentSize().height / 2));
    box->addChild(label, 10);

    box->runAction(eng::Sequence::create(eng::FadeIn::create(0.5f), eng::DelayTime::create(shown == 4 ? 2.0f : 1.0f),
                                         eng::FadeOut::create(0.5f), eng::CallFunc::create([this, shown] {
                                             tutorialStep += 1;
                                             if (shown == 1) {
                                                 startGame(0.5f);
                                                 addTutorialTips();
                                             } else if (shown == 3) {
                                                 addTutorialTips();
                                             }
                                         }),
                                         eng::RemoveSelf::create()));
}

void GameMapsLayer::showTutorialTips() {
    eng::Node* dialog = GameHelper::createCsbNode("res/scene/GameGeneralPop.csb", "", false);
    if (!dialog) {
        eng::log("GameMapsLayer: no \"res/scene/GameGeneralPop.csb\"; the tutorial's closing dialog is left out");
        return;
    }
    addChild(dialog, kOverlayZ, kTipTag);
    eng::Node* panel = GameHelper::findWidget<eng::Node>(dialog, "root", "GameGeneralPop");
    if (!panel) return;
    for (const char* hidden : {"b_cancel", "b_define", "b_back"}) {
        if (auto* button = GameHelper::findWidget<eng::ui::Button>(panel, hidden, "GameGeneralPop")) {
            button->setVisible(false);
        }
    }
    if (auto* text = GameHelper::findWidget<eng::ui::Text>(panel, "t_describe", "GameGeneralPop")) {
        text->setString(TextMgr::VALUE("TID_TUTORIAL_TIPS_6"));
    }
    if (auto* title = GameHelper::findWidget<eng::ui::Text>(panel, "t_title", "GameGeneralPop")) {
        title->setString(TextMgr::VALUE("TID_TUTORIAL_TITLE_6"));
    }
    auto* ok = GameHelper::findWidget<eng::ui::Button>(panel, "b_defineCenter", "GameGeneralPop");
    if (!ok) return;
    ok->setVisible(true);
    ok->setTitleText(TextMgr::VALUE("TID_MESSAGE_BUY_GOLD_OK_BUTTON"));
    ok->addTouchEventListener([this, dialog](eng::Ref*, TouchEventType type) {
        if (type != TouchEventType::BEGAN || dialog->getTag() != kTipTag) return;
        dialog->setTag(-1);  // the first touch only
        GameHelper::playButtonEffect();
        newGame();
        stopActionByTag(kBackgroundTimelineTag);
        if (eng::ActionTimeline* timeline = GameHelper::createActionTimeline("res/scene/bg_animation.csb", "", true)) {
            timeline->gotoFrameAndPlay(0, true);
            timeline->setTag(kBackgroundTimelineTag);
            runAction(timeline);
        }
        // Removed once the touch that is being handled has left the button.
        dialog->setVisible(false);
        dialog->runAction(eng::RemoveSelf::create());
    });
}

void GameMapsLayer::gameCountdown(bool thenSos) {
    if (uiNode) {
        if (eng::Node* tip = GameHelper::findWidget<eng::Node>(uiNode, "TipImageView", "GameRunning")) {
            tip->setVisible(false);
        }
    }
    runfx::countdownOverlay(this, eng::Vec2(visibleSize.width / 2, visibleSize.height / 2), kOverlayZ, "GameMapsLayer",
                            [this, thenSos] {
                                isPause = false;
                                doResume();
                                gaemContinue();
                                SoundMgr::getInstance()->resumeAll();
                                if (thenSos) sosStart();
                                sosButton->setTouchEnabled(true);
                            });
}

void GameMapsLayer::autoCountdown(float /*dt*/) {
    autoTime -= 1;
    autoTimeLabel->setString(formatString("%d", autoTime));
    if (autoTime <= 0) {
        autoTimer->setVisible(false);
        unschedule("autoCountdown");
    }
}

/*
 * Builds the tutorial's overlays on a layer passed in by the caller and keeps no state of its own:
 * what is on show is known only by the tags set on nodes and actions. Missing pictures are
 * replaced by empty sprites, while a retry scene without its essential parts is refused before
 * anything is added. Progress goes back to the caller through callbacks, which run while the box
 * that triggers them is still on the layer.
 */
#include "run/TutorialTips.h"

#include <algorithm>
#include <utility>

#include "core/data/FormatString.h"
#include "core/tables/TextMgr.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"

namespace tutorial_tips {

namespace {

constexpr const char* kScreen = "GameGeneralPop";

const char* tipFont() {
    return GameHelper::isChinese() ? "res/fonts/tswd.ttf"
                                                                           : "res/fonts/font3.ttf";
}

// One cycle takes a second: half a second to `low`, half a second back to 1. pulse(0.8f) swings
// between 80% and full size, and the node should start at scale 1 to avoid a jump.
eng::Action* pulse(float low) {
    return eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(0.5f, low), eng::ScaleTo::create(0.5f, 1.0f)));
}

// The sprite of an image file, or an empty one with a log line.
eng::Sprite* imageSprite(const char* file) {
    if (eng::Sprite* sprite = eng::Sprite::create(file)) return sprite;
    eng::log("tutorial: no image \"%s\"; the picture is left out", file);
    // An empty sprite instead of null lets callers position, scale and add children to the result
    // without a check.
    return eng::Sprite::create();
}

}  // namespace

eng::Node* addTipBackground(eng::Node* layer, const eng::Size& visible, const std::string& text) {
    const float W = visible.width;
    const float H = visible.height;
    eng::Sprite* background = imageSprite("bg/background_0_1.png");
    background->setPosition(W / 2, H / 2);
    const eng::Size size = background->getContentSize();
    // The larger ratio covers the whole area and lets the picture overflow on the other axis. A
    // 320 × 640 picture on a 640 × 960 area gives ratios 2 and 1.5, so it is drawn at 2 as 640 ×
    // 1280. The size test avoids dividing by zero for the empty sprite.
    if (size.width > 0 && size.height > 0) background->setScale(std::max(W / size.width, H / size.height));
    layer->addChild(background, kOverlayZ, kTipTag);

    eng::Sprite* finger = imageSprite("image/TouchEffect/finger_guide.png");
    // With the anchor at the middle of the bottom edge, the finger stands on y = 0 and pulses
    // upwards from there.
    finger->setAnchorPoint(eng::Vec2(0.5f, 0));
    finger->setPosition(0.3f * W, 0);
    background->addChild(finger, 10);
    finger->runAction(pulse(0.8f));

    eng::ui::Text* label = eng::ui::Text::create(text, "Helvetica", 35);
    label->setFontName(tipFont());
    // The content size ignores the finger's pulsing scale, so the text keeps its height: a finger
    // 100 high puts the label's centre at 120, a missing picture at 20.
    label->setPosition(eng::Vec2(0.3f * W, finger->getContentSize().height + 20));
    background->addChild(label, 10);
    label->runAction(pulse(0.8f));
    return background;
}

void addTipBox(eng::Node* layer, const eng::Size& visible, int number, std::function<void()> done) {
    auto* box = eng::ui::ImageView::create("image/TouchEffect/tex_bg.png");
    box->setScale9Enabled(true);
    box->setTag(kBoxTag);
    box->setPosition(eng::Vec2(visible.width / 2, visible.height / 2));
    // The size must be final before the label is placed, since the label is centred from it: for
    // tip 4 at (155, 50).
    if (number == 4) box->setContentSize(eng::Size(310, 100));
    // Starts invisible so that FadeIn has something to raise.
    box->setOpacity(0);
    layer->addChild(box, kOverlayZ);

    eng::ui::Text* label =
        eng::ui::Text::create(TextMgr::VALUE(formatString("TID_TUTORIAL_BOX_TIPS_%d", number)), "Helvetica", 30);
    label->setFontName(tipFont());
    label->setPosition(eng::Vec2(box->getContentSize().width / 2, box->getContentSize().height / 2));
    box->addChild(label, 10);

    // Tip 4 lasts 3 s in all, the others 2 s. `done` runs before RemoveSelf, so a box that it adds
    // shares tag 126 with this one for a moment.
    box->runAction(eng::Sequence::create(eng::FadeIn::create(0.5f), eng::DelayTime::create(number == 4 ? 2.0f : 1.0f),
                                         eng::FadeOut::create(0.5f), eng::CallFunc::create(std::move(done)),
                                         eng::RemoveSelf::create()));
}

bool openRetryBox(eng::Node* layer, std::function<void()> retry) {
    eng::Node* box = GameHelper::createCsbNode("res/scene/GameGeneralPop.csb", "", false);
    if (!box) {
        eng::log("tutorial: no \"res/scene/GameGeneralPop.csb\"; the retry box is left out");
        return false;
    }
    eng::Node* panel = GameHelper::findWidget<eng::Node>(box, "root", kScreen);
    auto* ok = panel ? GameHelper::findWidget<eng::ui::Button>(panel, "b_defineCenter", kScreen) : nullptr;
    if (!ok) {
        // A box without its OK could never be closed: the caller goes on without it.
        eng::log("tutorial: \"res/scene/GameGeneralPop.csb\" has no \"root\" with \"b_defineCenter\"; the retry "
                 "box is left out");
        return false;
    }
    // Added only after the OK button was found, so a false return leaves the layer as it was.
    layer->addChild(box, kOverlayZ, kTipTag);
    for (const char* hidden : {"b_cancel", "b_define", "b_back"}) {
        if (auto* button = GameHelper::findWidget<eng::ui::Button>(panel, hidden, kScreen)) button->setVisible(false);
    }
    if (auto* text = GameHelper::findWidget<eng::ui::Text>(panel, "t_describe", kScreen)) {
        text->setString(TextMgr::VALUE("TID_TUTORIAL_TIPS_6"));
    }
    if (auto* title = GameHelper::findWidget<eng::ui::Text>(panel, "t_title", kScreen)) {
        title->setString(TextMgr::VALUE("TID_TUTORIAL_TITLE_6"));
    }
    ok->setVisible(true);
    ok->setTitleText(TextMgr::VALUE("TID_MESSAGE_BUY_GOLD_OK_BUTTON"));
    ok->addTouchEventListener([box, retry = std::move(retry)](eng::Ref*, eng::ui::Widget::TouchEventType) {
        // Any kind of touch event, but the first only: a press and its release retry once.
        if (box->getTag() != kTipTag) return;
        // The tag doubles as the "not used yet" mark and must change before retry() runs: the
        // release that follows the press then stops at the test above, and a search for tag 125
        // during the retry no longer finds this box.
        box->setTag(-1);
        GameHelper::playButtonEffect();
        retry();
        // Removed once the touch that is being handled has left the button.
        box->setVisible(false);
        box->runAction(eng::RemoveSelf::create());
    });
    return true;
}

void restartBackgroundTimeline(eng::Node* layer) {
    // Without this stop each restart would add one more looping timeline. The old one ends even
    // when the new one cannot be created.
    layer->stopActionByTag(kBackgroundTimelineTag);
    if (eng::ActionTimeline* timeline = GameHelper::createActionTimeline("res/scene/bg_animation.csb", "", true)) {
        timeline->gotoFrameAndPlay(0, true);
        // The tag is what lets the next restart find and stop this timeline.
        timeline->setTag(kBackgroundTimelineTag);
        layer->runAction(timeline);
    }
}

}  // namespace tutorial_tips

// The more-games entrance: its place, the bobbing and the page a tap opens.
#include "social/TovaskGameEntrance.h"

#include "BuildSettings.h"
#include "core/platform/JavaBridge.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"

// The private constructor is reached through eng::create, as eng::Creator is a friend of the
// class.
TovaskGameEntrance* TovaskGameEntrance::create(eng::Vec2 at) { return eng::create<TovaskGameEntrance>(at); }

// Looks at x alone, so a given y is dropped along with a small x: on a visible area of 1000 × 640,
// both (0, 0) and (0.5, 900) become (600, 670), which hangs the button from 30 above the top edge.
eng::Vec2 TovaskGameEntrance::restingPoint(eng::Vec2 given, eng::Size visible) {
    if (given.x <= 0.5f) return eng::Vec2(visible.width * 0.6f, visible.height + 30);
    return given;
}

// The class declares visibleSize before position, so it is initialised first and restingPoint can
// already read it here. Swapping the two declarations would hand the rule an unset size.
TovaskGameEntrance::TovaskGameEntrance(eng::Vec2 at)
    : visibleSize(eng::Director::getInstance()->getVisibleSize()), position(restingPoint(at, visibleSize)) {}

bool TovaskGameEntrance::init() {
    if (!eng::Layer::init()) return false;
    initButton();
    return true;
}

void TovaskGameEntrance::initButton() {
    eng::ui::Button* button = eng::ui::Button::create(kButtonImage, kButtonImage);
    // init still returns true in this case, so the layer exists without a button and without the
    // bobbing action.
    if (!button) {
        eng::log("TovaskGameEntrance: no button from \"%s\"; the entrance stays empty", kButtonImage);
        return;
    }
    button->setName("moreGame");
    button->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
    button->setPosition(position);
    button->addTouchEventListener(
        [this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) { btnCallBack(sender, type); });
    addChild(button);
    // The last step moves to the resting point itself, so rounding never makes the button creep.
    button->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::DelayTime::create(0.5f), eng::MoveBy::create(0.1f, eng::Vec2(0, -4)),
        eng::MoveBy::create(0.1f, eng::Vec2(0, -2)), eng::MoveTo::create(0.3f, position))));
}

void TovaskGameEntrance::btnCallBack(eng::Ref*, eng::ui::Widget::TouchEventType type) {
    // Opens the page on the release, so a press that is cancelled makes no sound and opens
    // nothing.
    if (type != eng::ui::Widget::TouchEventType::ENDED) return;
    GameHelper::playButtonEffect();
    __Platform::openUrl(GameHelper::isChinese() ? build_settings::kDeveloperPageUrlCn
                                                : build_settings::kDeveloperPageUrl);
}

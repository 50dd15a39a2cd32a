// The about screen: the intro and the credits' scroll, the texts and buttons by language, the
// pages it opens and its close.
#include "social/GameAboutLayer.h"

#include <algorithm>
#include <string>

#include "core/media/SoundMgr.h"
#include "core/platform/JavaBridge.h"
#include "core/tables/TextMgr.h"
#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "BuildSettings.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;
constexpr const char* kFont = "res/fonts/font3.ttf";
constexpr uint8_t kPressedOpacity = 100;
constexpr float kLongScreenShift = 40;

}  // namespace

GameAboutLayer* GameAboutLayer::create() { return eng::create<GameAboutLayer>(); }

GameAboutLayer::~GameAboutLayer() {
    // Balances the retain in loadGameAboutUI. The pointer stays null when the scene has no intro
    // animation or failed to load.
    if (introTimeline) introTimeline->release();
}

bool GameAboutLayer::init() {
    if (!eng::Layer::init()) return false;
    visibleSize = eng::Director::getInstance()->getVisibleSize();
    isScrolled = false;
    loadGameAboutUI();
    if (!sceneRoot) {
        eng::log("GameAboutLayer: \"%s\" cannot be loaded; no about screen", kSceneFile);
        return false;
    }
    SoundMgr* sound = SoundMgr::getInstance();
    // Everything else is paused before the tune starts, otherwise the tune would be paused with
    // it. This happens only once the scene has loaded, so a failed init leaves the sound
    // untouched; close stops the tune and resumes the rest.
    sound->pauseAll();
    tuneId = sound->playEffect(kTune, true);
    // Every press stops here, so the settings beneath never act under the screen; only a ready
    // screen acts on it.
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](eng::EventKeyboard::KeyCode code, eng::Event* event) {
        // Other keys pass through. Back is stopped before the flag is tested, so it is swallowed
        // even while the screen is not ready.
        if (code != eng::EventKeyboard::KeyCode::KEY_BACK) return;
        if (event) event->stopPropagation();
        if (isCanTouch) pressBack();
    };
    // Bound to the layer, so the listener goes when the layer is removed with cleanup and its
    // captured `this` does not outlive the screen.
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void GameAboutLayer::loadGameAboutUI() {
    sceneRoot = GameHelper::createCsb(kSceneFile);
    if (!sceneRoot) return;
    addChild(sceneRoot);
    introTimeline = GameHelper::createActionTimeline(kSceneFile, "In", false);
    if (introTimeline) {
        // The skip area may stop the timeline long after it has finished and the engine has let go
        // of it; this reference keeps the pointer valid until the destructor.
        introTimeline->retain();
        // Set before the timeline runs, so that no frame event can pass unheard; one of them
        // unlocks the screen and starts the credits.
        actionCallback(introTimeline);
        sceneRoot->runAction(introTimeline);
    }
    backFrame = GameHelper::findWidget<eng::Node>(sceneRoot, "b_back_frame", kSceneFile);
    backButton = GameHelper::findWidget<eng::Node>(sceneRoot, "b_back", kSceneFile);
    const auto callback = [this](eng::Ref* sender, TouchType type) { uiCallback(sender, type); };
    // The touchable part is a child called "button" inside the frame. Its tag is how uiCallback
    // tells it from the skip area, which shares the callback.
    if (auto* button = backFrame ? dynamic_cast<eng::ui::Widget*>(backFrame->getChildByName("button")) : nullptr) {
        button->setTag(kTagBack);
        button->addTouchEventListener(callback);
    }
    if (auto* skip = GameHelper::findWidget<eng::ui::Widget>(sceneRoot, "TouchLayout", kSceneFile)) {
        skip->setTouchEnabled(true);
        skip->addTouchEventListener(callback);
    }
    credits = GameHelper::findWidget<eng::ui::ScrollView>(sceneRoot, "scrollView", kSceneFile);
    if (credits) credits->setScrollBarEnabled(false);
    if (eng::Node* bg = GameHelper::findWidget<eng::Node>(sceneRoot, "BgSprite", kSceneFile)) {
        // The larger of the two ratios makes the picture cover the whole screen, cropping rather
        // than leaving bars: at 1386 x 640 they are about 1.22 and 1, so it is scaled by 1.22.
        bg->setScale(std::max(visibleSize.width / 1136.0f, visibleSize.height / 640.0f));
    }
    if (auto* version = GameHelper::findWidget<eng::ui::Text>(sceneRoot, "version", kSceneFile)) {
        version->setString("V " + __Platform::getEdition());
        if (__Platform::isiPhoneX()) version->setPositionX(version->getPositionX() - kLongScreenShift);
    }
    if (credits && !GameHelper::isChinese()) {
        // Only the width changes, and with it how far scrollToRight travels.
        credits->setInnerContainerSize({kCreditsWidth, credits->getInnerContainerSize().height});
    }
    setText();
    setBTsEvent();
}

void GameAboutLayer::setText() {
    // The font column decides who gets the bundled font: rows with `!chinese` keep the scene
    // file's font for Chinese players. A null id, as for "Website", leaves the text alone and
    // changes only the font.
    const bool chinese = GameHelper::isChinese();
    const struct {
        const char* name;
        const char* id;
        bool font;
    } texts[] = {{"TpMText", "TID_ABOUT_TPM_MSG", true},           {"PlanText", "TID_ABOUT_PLAN_MSG", true},
                 {"ArtDesignText", "TID_ABOUT_ART_DESIGN_MSG", true}, {"UIDesignText", "TID_ABOUT_UI_DESIGN_MSG", true},
                 {"ProgramText", "TID_ABOUT_PROGRAM_MSG", true},     {"FollowUsText", "TID_ABOUT_FOLLOW_US_MSG", !chinese},
                 {"WechatText", "TID_ABOUT_WECHAT_MSG", !chinese},   {"QQText", "TID_ABOUT_QQ_MSG", true},
                 {"MoreText", "TID_MORE_MSG", !chinese},             {"Website", nullptr, true}};
    for (const auto& t : texts) {
        auto* label = GameHelper::findWidget<eng::ui::Text>(this, t.name, kSceneFile);
        if (!label) continue;
        if (t.id) label->setString(TextMgr::VALUE(t.id));
        if (t.font) label->setFontName(kFont);
    }
    if (chinese) return;
    if (eng::Node* fragment = GameHelper::findWidget<eng::Node>(this, "about_fragment_08_23", kSceneFile)) {
        // Cascading is switched off first so that the zero opacity hides only this node; its
        // children would otherwise fade out with it.
        fragment->setCascadeOpacityEnabled(false);
        fragment->setOpacity(0);
    }
    for (const char* name : {"WechatText", "QQText", "MoreText"}) {
        if (eng::Node* node = GameHelper::getChild(this, name)) node->setVisible(false);
    }
    eng::Node* followUs = GameHelper::getChild(this, "FollowUsText");
    if (followUs && followUs->getParent()) {
        const eng::Size parent = followUs->getParent()->getContentSize();
        // Relative to the parent's size: in a parent of 200 x 100 this is (-130, 50), left of the
        // parent's own edge and halfway up.
        followUs->setPosition({-0.65f * parent.width, 0.5f * parent.height});
    }
}

void GameAboutLayer::setBTsEvent() {
    const auto handler = [this](eng::Ref* sender, TouchType type) { pageEvent(sender, type); };
    for (const char* name : {"FacebookBT", "TwitterBT", "WeiboBT", "GWPanel"}) {
        if (auto* widget = GameHelper::findWidget<eng::ui::Widget>(this, name, kSceneFile)) {
            widget->addTouchEventListener(handler);
        }
    }
    if (GameHelper::isChinese()) return;
    for (const char* name : {"GWPanel", "WeiboBT"}) {
        if (eng::Node* node = GameHelper::getChild(this, name)) node->setVisible(false);
    }
    const std::pair<const char*, const char*> moves[] = {{"FacebookBT", "FacebookBTTarget"},
                                                         {"TwitterBT", "TwitterBTTarget"}};
    for (const auto& [name, target] : moves) {
        eng::Node* node = GameHelper::getChild(this, name);
        eng::Node* spot = GameHelper::findWidget<eng::Node>(this, target, kSceneFile);
        // The position is copied as it is, without conversion, so a button and its target marker
        // need the same parent coordinates.
        if (node && spot) node->setPosition(spot->getPosition());
    }
}

void GameAboutLayer::pageEvent(eng::Ref* sender, TouchType type) {
    auto* widget = dynamic_cast<eng::ui::Widget*>(sender);
    if (type != TouchType::ENDED || !isCanTouch || !widget) return;
    GameHelper::playButtonEffect();
    // Locks all the page buttons, and the back button and skip area too, since they share the
    // flag.
    setTouch(isCanTouch, false, true, kSocialLock);
    const std::string& name = widget->getName();
    std::string url;
    if (name == "FacebookBT") url = build_settings::kFacebookPageUrl;
    else if (name == "TwitterBT") url = build_settings::kTwitterPageUrl;
    else if (name == "WeiboBT") url = build_settings::kWeiboPageUrl;
    else if (name == "GWPanel") url = std::string(build_settings::kWebsiteUrl) + (GameHelper::isChinese() ? "/games" : "/en");
    // An unknown name leaves the address empty and gives a null action: the widget still plays its
    // effect but opens nothing. The address is captured by value because it is a local of this
    // call.
    eng::Action* open = url.empty() ? nullptr : eng::CallFunc::create([url] { __Platform::openUrl(url); });
    doBTEffect(widget, this, open);
}

void GameAboutLayer::uiCallback(eng::Ref* sender, TouchType type) {
    auto* widget = dynamic_cast<eng::ui::Widget*>(sender);
    if (!isCanTouch || !widget) return;
    const bool pressed = type == TouchType::BEGAN || type == TouchType::MOVED;
    // Applied before the phase is tested, so a cancelled touch restores full opacity as well.
    widget->setOpacity(pressed ? kPressedOpacity : 255);
    if (type != TouchType::ENDED) return;
    if (widget->getTag() == kTagBack) {
        pressBack();
        return;
    }
    // The skip area: once.
    if (isSkipped) return;
    // Stopping the intro leaves its nodes wherever the animation had brought them, so the back
    // button's two parts are set to full size and opacity by hand below.
    if (introTimeline && sceneRoot) sceneRoot->stopAction(introTimeline);
    for (eng::Node* node : {backFrame, backButton}) {
        if (!node) continue;
        node->setScale(1);
        node->setOpacity(255);
    }
    isSkipped = true;
    // Once the credits have run to the end, by the timer in frameEvent, a skip no longer scrolls
    // them. Before that, it sends them to the end in the shorter skip time.
    if (!isScrolled) {
        isScrolled = true;
        if (credits) credits->scrollToRight(kSkipScrollTime, false);
    }
}

void GameAboutLayer::pressBack() {
    GameHelper::playButtonEffect();
    // Cleared at once so that a second press cannot start another animation while the first one
    // plays.
    isCanTouch = false;
    eng::ActionTimeline* press = GameHelper::runButtonAction(backFrame, "res/scene/pree_btn_frame.csb");
    // The press animation closes the screen: its "actionOver" frame event reaches frameEvent,
    // which calls close. The animation of the back picture gets no callback, so close is not
    // called a second time from there.
    actionCallback(press);
    GameHelper::runButtonAction(backButton, "res/scene/pree_btn_back.csb");
    if (!press) {
        // Without the press animation nothing would ever close the screen.
        eng::log("GameAboutLayer: the back press has no animation; the screen closes at once");
        close();
    }
}

void GameAboutLayer::actionCallback(eng::ActionTimeline* timeline) {
    // Used for both the intro and the press animation, so frameEvent tells them apart only by the
    // event's name. A null timeline is ignored.
    if (timeline) timeline->setFrameEventCallFunc([this](eng::Frame* frame) { frameEvent(frame); });
}

void GameAboutLayer::frameEvent(eng::Frame* frame) {
    auto* event = dynamic_cast<eng::EventFrame*>(frame);
    if (!event) return;
    if (event->getEvent() == "moveStartCallBack") {
        // The intro unlocks the screen here, at the moment the credits start moving, and not when
        // it ends.
        isCanTouch = true;
        if (credits) credits->scrollToRight(kScrollTime, false);
        // A timer of the same length as the scroll stands in for an end-of-scroll signal. It runs
        // on the layer, so it is cancelled when the screen closes.
        runAction(eng::Sequence::create(eng::DelayTime::create(kScrollTime),
                                        eng::CallFunc::create([this] { isScrolled = true; })));
    } else if (event->getEvent() == "actionOver") {
        close();
    }
}

void GameAboutLayer::close() {
    // close is usually reached from a timeline callback on the layer's own children, so the layer
    // must outlive its removal until the last line.
    retain();
    // Sent while the screen is still attached and the tune still plays; listeners run before any
    // of the clean-up below.
    getEventDispatcher()->dispatchCustomEvent(kEventBackSetting);
    SoundMgr* sound = SoundMgr::getInstance();
    // A negative id means no tune is playing. Without the test the cast would turn -1 into
    // 4294967295 and ask for an effect that was never started.
    if (tuneId >= 0) sound->stopEffect(static_cast<unsigned>(tuneId), "");
    // The counterpart of pauseAll in init. The destructor does not resume anything, so the screen
    // has to be taken down through close.
    sound->resumeAll();
    removeFromParentAndCleanup(true);
    release();
}

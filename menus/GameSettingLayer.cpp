/*
 * Runs the settings panel from its entry animation to its removal. The panel's buttons share one
 * touch handler, which recognises them by tag, turns input off, plays a press effect and passes
 * the button on to a second method that does the work. From then on each action must see that
 * input returns: after a timed lock, at once, or through an event. Frame events of the scene's
 * timeline open input after the entry and remove the panel after the exit. Once closing has begun,
 * a separate flag stops further actions.
 */
#include "menus/GameSettingLayer.h"

#include <algorithm>
#include <string>

#include "BuildSettings.h"
#include "core/data/FormatString.h"
#include "core/media/SoundMgr.h"
#include "core/platform/JavaBridge.h"
#include "core/save/UserData.h"
#include "core/services/KTPlayMgr.h"
#include "core/services/UmengConfigMgr.h"
#include "core/tables/TextMgr.h"
#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "social/FollowUI.h"
#include "social/GameAboutLayer.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;

constexpr const char* kPressFrameFile = "res/scene/pree_btn_frame.csb";
constexpr const char* kPressBackFile = "res/scene/pree_btn_back.csb";
constexpr const char* kPressShakeFile = "res/scene/pree_btn_shake.csb";
constexpr const char* kStoreUrl = "market://details?id=%s";
// Scales of a button's "s_Bg" node: it grows to the first during the press and is set back to the
// second when the action runs.
constexpr float kPressedScale = 1.63f;
constexpr float kRestScale = 0.05f;


// Accepts a null root, as bind in loadGameSetingUI accepts a null widget, so a node missing from
// the scene leaves just that one button without a handler.
eng::ui::Widget* widgetIn(eng::Node* root, const char* name) {
    return root ? GameHelper::findWidget<eng::ui::Widget>(root, name, GameSettingLayer::kSceneFile) : nullptr;
}

void setLabel(eng::Node* root, const char* name, const char* textId) {
    if (auto* text = root ? dynamic_cast<eng::ui::Text*>(GameHelper::getChild(root, name)) : nullptr) {
        text->setString(TextMgr::VALUE(textId));
    }
}

// Sound switches show their state by opacity alone: 255 is on, kSoundOffOpacity is off.
uint8_t switchOpacity(bool on) { return on ? 255 : GameSettingLayer::kSoundOffOpacity; }

}  // namespace

GameSettingLayer* GameSettingLayer::create() { return eng::create<GameSettingLayer>(); }

// The event listener's function holds this layer's pointer, so it must leave the dispatcher before
// the layer is gone; the release matches the retain in init. The timeline is released for the
// retain made when the scene was loaded.
GameSettingLayer::~GameSettingLayer() {
    if (backSettingListener) {
        eng::Director::getInstance()->getEventDispatcher()->removeEventListener(backSettingListener);
        backSettingListener->release();
    }
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    if (timeline) timeline->release();
}

// The scene is loaded before the texts are set, because setText looks its labels up in the tree
// that loading adds to this layer.
bool GameSettingLayer::init() {
    if (!eng::Layer::init()) return false;
    visibleSize = eng::Director::getInstance()->getVisibleSize();
    // Always handled; it closes only while the panel takes input.
    listenForBackKey([this] {
        // While input is off, during the entry or a running action, the key is used up without
        // effect, so it does not reach whatever lies behind the panel.
        if (!isCanTouch) return true;
        if (eng::Node* close = backFrame ? GameHelper::getChild(backFrame, "button") : nullptr) {
            // Goes straight to buttonAction with the real close button, whose tag selects the
            // close branch; the touch handler and its click sound are passed over.
            buttonAction(close);
        } else {
            // A panel whose scene file is broken has no close button: the key still leaves it.
            isCanTouch = false;
            eng::NotificationCenter::getInstance()->postNotification(kNotificationBackMenu);
            removeFromParentAndCleanup(true);
        }
        return true;
    });
    // Lets another screen hand input back. The About action depends on it: it turns input off and
    // sets no timer to restore it.
    backSettingListener = getEventDispatcher()->addCustomEventListener(
        kEventBackSetting, [this](eng::EventCustom*) { isCanTouch = true; });
    backSettingListener->retain();
    loadGameSetingUI();
    setText();
    return true;
}

// Loads the tree, starts its animations, binds the buttons and shows the stored state of the
// switches. Input stays off until the "In" animation reports its end.
void GameSettingLayer::loadGameSetingUI() {
    sceneNode = GameHelper::createCsb(kSceneFile);
    if (!sceneNode) {
        // Without its tree the panel could never take input or close itself.
        eng::log("GameSettingLayer: no \"%s\"; an empty panel that the Back key closes", kSceneFile);
        isCanTouch = true;
        return;
    }
    timeline = GameHelper::createActionTimeline(kSceneFile, "", false);
    if (timeline) {
        // Kept beyond this call, because closing plays "out" on the same timeline much later.
        timeline->retain();
        // The frame callback is attached before "In" is played, as its end event is what turns
        // input on.
        actionCallback(timeline);
        sceneNode->runAction(timeline);
        timeline->play("In", false);
    } else {
        // With no timeline there is no end event to wait for, so input opens at once.
        isCanTouch = true;
    }
    if (eng::Node* panel = GameHelper::getChild(sceneNode, "Panel"); panel && __Platform::isiPhoneX()) {
        GameHelper::setScaleByScreenSize(panel);
    }
    // Starts a decorative animation on a node; if the node or its file is missing, only that
    // decoration is left out.
    auto loop = [this](const char* nodeName, const std::string& file) {
        eng::Node* node = GameHelper::getChild(sceneNode, nodeName);
        eng::ActionTimeline* round = node ? GameHelper::createActionTimeline(file, "", true) : nullptr;
        if (round) node->runAction(round);
    };
    loop("FileNode_4", "res/scene/bcg_moving.csb");
    for (int n = 1; n <= 3; ++n) {
        loop(formatString("setting_bcg_round_0%d", n).c_str(), formatString("res/scene/bcg_round_0%d.csb", n));
    }

    auto bind = [this](eng::ui::Widget* widget, int tag) {
        if (!widget) return;
        // The tag is all that buttonCallback and buttonAction go by, so two buttons must not share
        // one.
        widget->setTag(tag);
        widget->addTouchEventListener([this](eng::Ref* sender, TouchType type) { buttonCallback(sender, type); });
    };
    backFrame = GameHelper::getChild(sceneNode, "btn_frame");
    backArt = GameHelper::getChild(sceneNode, "btn_back");
    eng::Node* shakeBg = sceneNode->getChildByName("shakeBg");
    if (shakeBg) {
        shakeFrame = GameHelper::getChild(shakeBg, "btn_shake_frame");
        shakeArt = GameHelper::getChild(shakeBg, "btn_shake");
    }
    bind(widgetIn(shakeFrame, "button"), kTagShake);
    eng::Node* root = GameHelper::getChild(sceneNode, "root");
    bind(widgetIn(backFrame, "button"), kTagClose);

    // Pairs each node name under "root" with the tag that selects its action. Close and shake are
    // not listed because their buttons sit in frames of their own and are bound above.
    const std::pair<const char*, int> buttons[] = {{"AboutBT", kTagAbout}, {"MusicBT", kTagMusic},
                                                   {"ktBT", kTagCommunity}, {"RateBT", kTagRate},
                                                   {"FollowBT", kTagFollow}, {"EffectBT", kTagEffect},
                                                   {"ShareBT", kTagShare}, {"MoreBT", kTagMore}};
    SoundMgr* sound = SoundMgr::getInstance();
    for (const auto& [name, tag] : buttons) {
        eng::ui::Widget* widget = widgetIn(root, name);
        bind(widget, tag);
        // The two sound switches must show the saved state from the start; the other buttons keep
        // the opacity of the scene file.
        if (widget && tag == kTagMusic) widget->setOpacity(switchOpacity(sound->isMusicOn()));
        if (widget && tag == kTagEffect) widget->setOpacity(switchOpacity(sound->isSoundOn()));
    }
    addChild(sceneNode);

    if (eng::Node* background = GameHelper::getChild(sceneNode, "SetBgSprite")) {
        // The larger ratio makes the background cover the screen with no bars. At 1280 x 800 the
        // ratios are about 1.13 and 1.25; with 1.25 the 1136 x 640 picture becomes 1420 x 800.
        background->setScale(std::max(visibleSize.width / 1136.0f, visibleSize.height / 640.0f));
    }
    if (shakeBg) shakeLabel = dynamic_cast<eng::ui::Text*>(GameHelper::getChild(shakeBg, "shakeBTText"));
    if (shakeLabel) shakeLabel->setString(TextMgr::VALUE("TID_SHAKE_TEXT"));
    // Comes after shakeLabel is looked up, since the label is dimmed together with the frame and
    // the art.
    if (!UserData::getInstance()->getUserIsShake()) setShakeOpacity(kShakeOffOpacity);
    if (shakeBg && __Platform::isiPhoneX()) shakeBg->setPositionY(shakeBg->getPositionY() + 30);
    // Where the platform cannot shake, all three parts of the switch are hidden, not merely
    // dimmed.
    const bool canShake = __Platform::isCanShake();
    for (eng::Node* node : {static_cast<eng::Node*>(shakeLabel), shakeFrame, shakeArt}) {
        if (node) node->setVisible(canShake);
    }
}

// Looks the labels up by name from this layer and skips those it does not find, so it also runs on
// a panel whose scene failed to load.
void GameSettingLayer::setText() {
    const std::pair<const char*, const char*> labels[] = {
        {"MoreBTText", "TID_SET_MOREBT_TEXT_MSG"},     {"ShareBTText", "TID_SET_SHAREBT_TEXT_MSG"},
        {"EffectBTText", "TID_SET_EFFECTBT_TEXT_MSG"}, {"FollowBTText", "TID_SET_FOLLOWBT_TEXT_MSG"},
        {"AboutBTText", "TID_SET_ABOUTBT_TEXT_MSG"},   {"MusicBTText", "TID_SET_MUSICBT_TEXT_MSG"},
        {"KTBTText", "TID_SET_KTBT_TEXT_MSG"},         {"RateBTText", "TID_SET_RATEBT_TEXT_MSG"}};
    for (const auto& [name, textId] : labels) setLabel(this, name, textId);
    if (shakeLabel) shakeLabel->setString(TextMgr::VALUE("TID_SHAKE_TEXT"));
}

void GameSettingLayer::actionCallback(eng::ActionTimeline* line) {
    if (line) line->setFrameEventCallFunc([this](eng::Frame* frame) { onFrameEvent(frame); });
}

// Reacts to two named events of the timeline: one marks the end of the entry, the other the moment
// the exit is over and the layer can go. Other frames and names are ignored.
void GameSettingLayer::onFrameEvent(eng::Frame* frame) {
    auto* event = dynamic_cast<eng::EventFrame*>(frame);
    if (!event) return;
    if (event->getEvent() == "InActionOverCallback") {
        // An entry event that arrives after closing has begun must not open input again.
        if (!isClosing) isCanTouch = true;
    } else if (event->getEvent() == "SettingRemoveCallBack") {
        eng::NotificationCenter::getInstance()->postNotification(kNotificationBackMenu);
        removeFromParentAndCleanup(true);
    }
}

// The switch is made of three separate nodes, so they are dimmed together here to stay in step.
void GameSettingLayer::setShakeOpacity(uint8_t opacity) {
    for (eng::Node* node : {shakeFrame, shakeArt, static_cast<eng::Node*>(shakeLabel)}) {
        if (node) node->setOpacity(opacity);
    }
}

void GameSettingLayer::setSoundBTOpacity(eng::Node* button, bool isMusic) {
    if (!button) return;
    SoundMgr* sound = SoundMgr::getInstance();
    button->setOpacity(switchOpacity(isMusic ? sound->isMusicOn() : sound->isSoundOn()));
}

// First half of a press: shows it by opacity, and at release turns input off, sounds the click and
// starts the effect that leads to buttonAction. A cancelled touch only gets its full opacity back.
void GameSettingLayer::buttonCallback(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
    auto* widget = dynamic_cast<eng::ui::Widget*>(sender);
    if (!widget || !isCanTouch) return;
    if (type == TouchType::BEGAN || type == TouchType::MOVED) {
        widget->setOpacity(100);
        return;
    }
    widget->setOpacity(255);
    if (type != TouchType::ENDED) return;
    // Cleared for every button at its release: a second tap before the action does nothing.
    isCanTouch = false;
    SoundMgr* sound = SoundMgr::getInstance();
    // Read before the switch is toggled. Turning effects on clicks, as they are on by then;
    // turning them off is silent; other buttons click only if effects were on.
    const bool effectsWereOn = sound->isSoundOn();
    const int tag = widget->getTag();
    if (tag == kTagEffect) {
        sound->soundSwitch();
        if (!effectsWereOn) GameHelper::playButtonEffect();
    } else {
        if (tag == kTagShake) {
            // Toggled whatever the effects switch says, so the button shows what is stored.
            UserData* data = UserData::getInstance();
            const bool shake = data->getUserIsShake();
            // The value read is the old one: a stored true dims the switch and saves false, a
            // stored false brightens it and saves true.
            setShakeOpacity(shake ? kShakeOffOpacity : 255);
            data->setUserIsShake(!shake);
        }
        if (effectsWereOn) GameHelper::playButtonEffect();
    }
    // These two play press animations of their own in buttonAction, so they act at once. The rest
    // wait kButtonWait for the background to grow.
    if (tag == kTagClose || tag == kTagShake) {
        buttonAction(widget);
        return;
    }
    eng::Node* bg = GameHelper::getChild(widget, "s_Bg");
    eng::CallFunc* act = eng::CallFunc::create([this, bg, widget] {
        if (bg) bg->setScale(kRestScale);
        // If closing began during the wait, the action is dropped.
        if (!isClosing) buttonAction(widget);
    });
    if (bg) {
        bg->runAction(eng::Sequence::create(eng::ScaleTo::create(kButtonWait, kPressedScale), act));
    } else {
        // Without an "s_Bg" node the layer itself carries the wait, so the action still happens
        // after the same delay.
        runAction(eng::Sequence::create(eng::DelayTime::create(kButtonWait), act));
    }
    doBTEffect(widget, this, nullptr);
}

// Second half of a press, also entered directly by the Back key. Since buttonCallback has turned
// input off, each branch except closing must arrange for it to return, or the panel would stay
// deaf.
void GameSettingLayer::buttonAction(eng::Node* button) {
    if (!button || isClosing) return;
    SoundMgr* sound = SoundMgr::getInstance();
    UserData* data = UserData::getInstance();
    switch (button->getTag()) {
        case kTagClose:
            // Set first, so that neither a second close nor a late action gets past the test at
            // the top.
            isClosing = true;
            isCanTouch = false;
            // Posted as closing starts and again just before the layer is removed, so an observer
            // must cope with hearing it twice for one close.
            eng::NotificationCenter::getInstance()->postNotification(kNotificationBackMenu);
            GameHelper::runButtonAction(backFrame, kPressFrameFile);
            GameHelper::runButtonAction(backArt, kPressBackFile);
            // With an "out" animation the layer lives on until the timeline's remove event;
            // without one no such event would come, so it is removed here.
            if (timeline && timeline->isAnimationInfoExists("out")) {
                timeline->play("out", false);
            } else {
                eng::log("GameSettingLayer: no \"out\" animation; the panel goes at once");
                eng::NotificationCenter::getInstance()->postNotification(kNotificationBackMenu);
                removeFromParentAndCleanup(true);
            }
            break;
        case kTagMusic:
            // Input goes off now and returns after kSwitchLock, which keeps quick taps from
            // toggling the music back and forth.
            setTouch(isCanTouch, false, true, kSwitchLock);
            sound->musicSwitch(data->playingMusicName);
            // The menus stop the menu music by this id, so it follows the music now playing.
            data->setPlayingMusicID(sound->getMusicId());
            button->setOpacity(switchOpacity(sound->isMusicOn()));
            break;
        case kTagCommunity:
            __Platform::openWriteExternalStorage();
            // The community page opens only if storage access is reported as granted right after
            // the request; input comes back either way.
            if (__Platform::isOpenWriteExternalStorage()) KTPlayMgr::showKTPlay();
            isCanTouch = true;
            break;
        case kTagMore:
            setTouch(isCanTouch, false, true, kSwitchLock);
            // The page opens when the lock runs out, not at the tap. Its address depends on
            // whether the game runs in Chinese.
            runAction(eng::Sequence::create(eng::DelayTime::create(kSwitchLock), eng::CallFunc::create([] {
                __Platform::openUrl(GameHelper::isChinese() ? build_settings::kDeveloperPageUrlCn : build_settings::kDeveloperPageUrl);
            })));
            break;
        case kTagAbout:
            // No timer here: input stays off under the About layer until kEventBackSetting
            // arrives.
            isCanTouch = false;
            addChild(GameAboutLayer::create(), kDialogZOrder);
            break;
        case kTagRate:
            setTouch(isCanTouch, false, true, kSwitchLock);
            showRateWindow();
            break;
        case kTagShare:
            // The one branch with neither lock nor flag of its own: doShare gives input back on
            // each of its ways out.
            doShare();
            break;
        case kTagFollow:
            setTouch(isCanTouch, false, true, kFollowLock);
            addChild(FollowUI::create(), kDialogZOrder);
            break;
        case kTagEffect:
            setTouch(isCanTouch, false, true, kSwitchLock);
            // The switch itself was toggled in buttonCallback, which also set full opacity, so
            // only the resulting state is shown here.
            button->setOpacity(switchOpacity(sound->isSoundOn()));
            break;
        case kTagShake:
            isCanTouch = false;
            GameHelper::runButtonAction(shakeFrame, kPressFrameFile);
            GameHelper::runButtonAction(shakeArt, kPressShakeFile);
            setTouch(isCanTouch, false, true, kShakeLock);
            break;
        default:
            break;
    }
}

// Opens the rating popup over the panel. If its file cannot be loaded nothing needs undoing,
// because the lock set by the caller ends by itself.
void GameSettingLayer::showRateWindow() {
    eng::Node* popup = GameHelper::createCsbNode(kRateFile, "", false);
    if (!popup) return;
    popup->setTag(kRatePopupTag);
    addChild(popup);
    eng::Node* root = GameHelper::getChild(popup, "root");
    setLabel(root, "t_title", "TID_SET_RATEBT_TEXT_MSG");
    if (auto* describe = root ? dynamic_cast<eng::ui::Text*>(GameHelper::getChild(root, "t_describe")) : nullptr) {
        describe->setString(formatString(TextMgr::VALUE("TID_RATE_RATE_TITLE").c_str(), TextMgr::VALUE("TID_APP_NAME")));
    }
    auto button = [root](const char* name) {
        return root ? dynamic_cast<eng::ui::Button*>(GameHelper::getChild(root, name)) : nullptr;
    };
    if (eng::ui::Button* cancel = button("b_cancel")) cancel->setTitleText(TextMgr::VALUE("TID_RATE_LATER"));
    if (eng::ui::Button* define = button("b_define")) define->setTitleText(TextMgr::VALUE("TID_RATE_RATE"));
    // The popup offers two choices side by side, so the single centred button of the shared scene
    // is hidden.
    if (eng::ui::Button* center = button("b_defineCenter")) center->setVisible(false);
    for (const char* name : {"b_back", "b_cancel", "b_define"}) {
        eng::ui::Button* widget = button(name);
        if (!widget) continue;
        // Compared as a string because the name is a plain char pointer, where == would compare
        // addresses. Only this button opens the store; all three close the popup.
        const bool opensStore = std::string(name) == "b_define";
        widget->addTouchEventListener([this, opensStore](eng::Ref*, TouchType type) {
            if (type != TouchType::ENDED) return;
            GameHelper::playButtonEffect();
            if (opensStore) __Platform::openUrl(formatString(kStoreUrl, PackageUtil::packageName()));
            removeChildByTag(kRatePopupTag);
        });
    }
}

// Lays a share card over the panel, captures it to a file and hands that file to the share service
// for the language. Input was turned off by the tap, so each early return has to restore it.
void GameSettingLayer::doShare() {
    if (!UmengConfigMgr::getInstance()->isADEnabled()) {
        isCanTouch = true;
        return;
    }
    eng::log("Share");
    eng::Node* card = GameHelper::createCsb(kShareFile);
    if (!card) {
        isCanTouch = true;
        return;
    }
    card->setContentSize(visibleSize);
    // The card has just been given the screen's size; this lays its children out again to fit.
    eng::ui::Helper::doLayout(card);
    addChild(card, kShareZOrder);
    const bool cn = GameHelper::isChinese();
    if (auto* title = dynamic_cast<eng::Sprite*>(GameHelper::getChild(card, "shareTitle")); title && !cn) {
        title->setTexture("bg/share_en.png");
    }
    if (auto* qr = dynamic_cast<eng::ui::ImageView*>(GameHelper::getChild(card, "qr_code"))) {
        qr->loadTexture("res/bg/erwei_android.png");
    }
    const std::string title = TextMgr::VALUE("TID_APP_NAME");
    // The lowest bit of the random number picks one of two messages: 6 gives STOP_SHARE_MSG_0, 7
    // gives STOP_SHARE_MSG_1.
    const std::string message =
        TextMgr::VALUE(formatString("STOP_SHARE_MSG_%d", static_cast<int>(eng::Random::nextU32() & 1)));
    // The card, not this layer, carries what follows: the layer may be gone by then. The
    // capture lets the card go before its callback, so the card is held until then.
    card->retain();
    // Shared or not, the card goes and input comes back (a failed capture has logged why).
    auto done = [card] {
        // No parent means the card has already been taken off the screen, so only the retain is
        // left to give back.
        if (card->getParent()) {
            // The zero delay moves the removal out of the capture's callback into the card's own
            // actions. The layer is told before RemoveSelf, because shareCardRemoved finds it
            // through the card's parent.
            card->runAction(eng::Sequence::create(eng::DelayTime::create(0),
                                                  eng::CallFunc::create([card] { shareCardRemoved(card); }),
                                                  eng::RemoveSelf::create()));
        }
        // Matches the retain above and must happen once. Success and failure each end in this
        // function, and its parent still holds the card until RemoveSelf runs.
        card->release();
    };
    saveToFile(
        card, "screenshoot.png",
        [title, message, cn, done](eng::RenderTexture*, const std::string&) {
            const std::string link = formatString(cn ? build_settings::kStorePageUrlCn : build_settings::kStorePageUrl,
                                                  PackageUtil::packageName());
            if (cn) {
                __Share::wechatImage(title, message, link, "screenshoot.png");
            } else {
                __Share::shareToFacebook(title, message, link, "screenshoot.png");
            }
            done();
        },
        done);
}

// Reaches the layer through the card rather than a stored pointer; a null parent or one of another
// type fails the cast and nothing happens. A panel that is closing keeps its input off.
void GameSettingLayer::shareCardRemoved(eng::Node* card) {
    if (auto* layer = dynamic_cast<GameSettingLayer*>(card->getParent()); layer && !layer->isClosing) {
        layer->isCanTouch = true;
    }
}

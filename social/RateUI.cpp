// The rate dialog: its gate, its three steps and their buttons, the store and developer pages.
#include "social/RateUI.h"

#include "core/data/FormatString.h"
#include "core/platform/JavaBridge.h"
#include "core/services/UmengConfigMgr.h"
#include "core/tables/TextMgr.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/Actions.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "BuildSettings.h"
#include "social/InvitationGate.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;

// Both gate calls use these names: the re-arm writes under them and show reads them back, so they
// must stay the same from one release to the next or the stored state is lost.
constexpr invitation_gate::Keys kKeys{RateUI::kVersionKey, RateUI::kEnableKey, RateUI::kLastTimeKey};
constexpr uint8_t kPressedOpacity = 100;

}  // namespace

// The checks run from cheap to costly, and each refusal leaves the stored time untouched. Only a
// dialog that was really added uses up the wait of 259201 s, which is three days (3 × 86400 =
// 259200) plus one second.
bool RateUI::show(eng::Node* parent, int z) {
    if (!parent || !UmengConfigMgr::getInstance()->isADEnabled()) return false;
    const int64_t now = eng::Clock::seconds();
    // This must come before the enable flag is read: that flag defaults to false, so on a fresh
    // install only the re-arm can turn it on. The current time is passed here, where ShareGiftUI
    // passes 0.0, so a new version starts a wait instead of ending it.
    invitation_gate::rearmOnNewVersion(kKeys, static_cast<double>(now));
    eng::UserDefault* settings = eng::UserDefault::getInstance();
    if (!settings->getBoolForKey(kEnableKey, false)) return false;
    if (!invitation_gate::isDue(settings->getDoubleForKey(kLastTimeKey, 0.0), now)) return false;
    if (!invitation_gate::addInvitation<RateUI>(parent, z, "RateUI")) return false;
    settings->setDoubleForKey(kLastTimeKey, static_cast<double>(now));
    // Flushed at once, so that a process killed soon after does not forget the showing and offer
    // the dialog again early.
    settings->flush();
    return true;
}

// Reached from both the rate and the feedback button. It is static and touches only stored
// settings, because it runs after the dialog has been taken down.
void RateUI::rateGame() {
    __Platform::openUrl(formatString(kStoreLink, PackageUtil::packageName()));
    eng::UserDefault* settings = eng::UserDefault::getInstance();
    settings->setBoolForKey(kEnableKey, false);
    settings->flush();
}

// Leaves the enable flag alone, so a player who only looked at the other games is asked again once
// the wait is over.
void RateUI::moreGame() {
    __Platform::openUrl(GameHelper::isChinese() ? build_settings::kDeveloperPageUrlCn : build_settings::kDeveloperPageUrl);
}

bool RateUI::init() {
    if (!eng::Layer::init()) return false;
    // Nothing beneath the dialog reacts while it is up.
    auto* touches = eng::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    // Swallowing works only for a touch the listener has claimed, so this has to return true for
    // every touch. The buttons still react, since scene graph order offers a touch to the nodes
    // drawn on top first.
    touches->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    // The press that closes the dialog stops here, so the screen beneath does not act on it too.
    listenForBackKey([this] {
        // Removal drops the parent's reference, which may be the last one. The extra reference
        // keeps the object alive through back(), and nothing may use it after release().
        retain();
        back();
        release();
        return true;
    });
    initAskNode();
    initRateNode();
    initFeedbackNode();
    // All three steps are required up front, since the answer to the first leads straight to one
    // of the others.
    if (!askNode || !rateNode || !feedbackNode) {
        eng::log("RateUI: \"%s\" cannot be loaded; no dialog", kSceneFile);
        return false;
    }
    return true;
}

// Each step is its own copy of the same scene file, so the three can rename and retitle the same
// buttons without disturbing each other. Adding the node makes this layer its owner, which keeps
// the stored raw pointers valid.
eng::Node* RateUI::loadStep(bool visible) {
    eng::Node* node = GameHelper::createCsbNode(kSceneFile, "", false);
    if (!node) return nullptr;
    if (__Platform::isiPhoneX()) GameHelper::setScaleByScreenSize(GameHelper::findWidget<eng::Node>(node, "Root", kSceneFile));
    node->setVisible(visible);
    addChild(node);
    return node;
}

void RateUI::initAskNode() {
    askNode = loadStep(true);
    // The null pair stands for the upper button, which this step hides. A node that failed to load
    // is passed on as null, and setUpStep ignores it.
    setUpStep(askNode, Step::Ask,
              formatString(TextMgr::VALUE("TID_RATE_ARE_YOU_HAPPY"), TextMgr::VALUE("TID_APP_NAME")), nullptr,
              nullptr, "HappyBT", "TID_RATE_HAPPY", "UnHappyBT", "TID_RATE_UNHAPPY");
}

void RateUI::initRateNode() {
    rateNode = loadStep(false);
    // The names given here are the ones actionOf compares against, so a change to one has to be
    // made in both places.
    setUpStep(rateNode, Step::Rate,
              formatString(TextMgr::VALUE("TID_RATE_RATE_TITLE"), TextMgr::VALUE("TID_APP_NAME")), "ChangeBT",
              "TID_RATE_CHG_PLAY", "LaterBT", "TID_RATE_LATER", "RateBT", "TID_RATE_RATE");
}

void RateUI::initFeedbackNode() {
    feedbackNode = loadStep(false);
    setUpStep(feedbackNode, Step::Feedback, TextMgr::VALUE("TID_RATE_FEEDBACK_TITLE"), "ChangeBT",
              "TID_RATE_CHG_PLAY", "NoBT", "TID_RATE_NO_THANKS", "FeedBackBT", "TID_RATE_FEEDBACK");
}

void RateUI::setUpStep(eng::Node* node, Step step, const std::string& message, const char* upName,
                       const char* upTitle, const char* leftName, const char* leftTitle, const char* rightName,
                       const char* rightTitle) {
    if (!node) return;
    if (auto* text = GameHelper::findWidget<eng::ui::Text>(node, "RateMsgText", kSceneFile)) text->setString(message);
    // Looked up before any is renamed: "UpBT" first, since a new name could be a later one's.
    const std::pair<const char*, std::pair<const char*, const char*>> buttons[] = {
        {"UpBT", {upName, upTitle}}, {"LeftBT", {leftName, leftTitle}}, {"RightBT", {rightName, rightTitle}}};
    eng::ui::Button* found[3] = {};
    for (int i = 0; i < 3; ++i) found[i] = GameHelper::findWidget<eng::ui::Button>(node, buttons[i].first, kSceneFile);
    for (int i = 0; i < 3; ++i) {
        eng::ui::Button* button = found[i];
        // A button absent from the scene is skipped, and the remaining ones are still set up.
        if (!button) continue;
        const auto& [name, title] = buttons[i].second;
        if (!name) {
            button->setVisible(false);
            continue;
        }
        button->setName(name);
        button->setTitleText(TextMgr::VALUE(title));
        // The step is captured by value because one handler serves all three steps.
        button->addTouchEventListener(
            [this, step](eng::Ref* sender, TouchType type) { buttonEvent(step, sender, type); });
    }
}

// The step decides the look: the first two dim a pressed button, the feedback step does not. Press
// and move events dim; release and cancel both restore full opacity, but only a release goes on to
// act.
void RateUI::buttonEvent(Step step, eng::Ref* sender, TouchType type) {
    auto* button = dynamic_cast<eng::ui::Button*>(sender);
    if (!button) return;
    const bool dims = step != Step::Feedback;
    if (type == TouchType::BEGAN || type == TouchType::MOVED) {
        if (dims) button->setOpacity(kPressedOpacity);
        return;
    }
    if (dims) button->setOpacity(255);
    if (type != TouchType::ENDED) return;
    GameHelper::playButtonEffect();
    // actionOf runs now, at the release, and only the action it returns waits for kActionDelay.
    // Its disabling of the answers therefore takes effect immediately.
    doBTEffect(button, this, actionOf(step, button->getName()));
}

eng::Action* RateUI::actionOf(Step step, const std::string& name) {
    if (step == Step::Ask) {
        eng::Node* next = name == "HappyBT" ? rateNode : name == "UnHappyBT" ? feedbackNode : nullptr;
        if (!next) return nullptr;
        // One answer only: a second one within the half second would show both second steps.
        for (const char* answer : {"HappyBT", "UnHappyBT"}) {
            if (auto* button = dynamic_cast<eng::ui::Widget*>(GameHelper::getChild(askNode, answer))) {
                button->setTouchEnabled(false);
            }
        }
        return eng::CallFunc::create([this, next] { showStep(next); });
    }
    // From here on the step no longer matters, because the names of the second steps do not clash:
    // "ChangeBT" means the same in both, and the others occur in one step each.
    if (name == "ChangeBT") return closeThen(&RateUI::moreGame);
    if (name == "RateBT" || name == "FeedBackBT") return closeThen(&RateUI::rateGame);
    if (name == "LaterBT" || name == "NoBT") return closeThen(nullptr);
    return nullptr;
}

// Takes a plain function pointer, so what follows the closing cannot depend on the dialog. Null
// means close and do nothing more.
eng::Action* RateUI::closeThen(void (*then)()) {
    return eng::CallFunc::create([this, then] {
        // The dialog removes itself inside its own action: kept until the action returns.
        retain();
        back();
        if (then) then();
        release();
    });
}

void RateUI::showStep(eng::Node* next) {
    if (askNode) askNode->setVisible(false);
    if (next) next->setVisible(true);
}

// Cleanup also stops this node's actions and drops its listeners. Callers running inside one of
// those hold a reference across the call.
void RateUI::back() { removeFromParentAndCleanup(true); }

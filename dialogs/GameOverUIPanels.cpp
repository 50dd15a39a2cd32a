// The results screen's panels: home, restart, share, tasks and community, their press
// animations, the Back key and the way home.
#include "dialogs/GameOverUI.h"

#include "BuildSettings.h"
#include "core/media/SoundMgr.h"
#include "core/platform/JavaBridge.h"
#include "core/save/UserData.h"
#include "core/services/UmengConfigMgr.h"
#include "core/ui/AddMade.h"
#include "core/ui/GameHelper.h"
#include "core/ui/PlayLayerControl.h"
#include "core/ui/SceneTags.h"
#include "dialogs/RunScreenCommon.h"
#include "economy/DailyTasksUI.h"
#include "engine/base/Log.h"
#include "engine/nodes/Transition.h"
#include "engine/scene/Director.h"
#include "run/GameLoadingScene.h"

namespace {

// Turns panel touches and the Back key into actions. A release goes through buttonCallBack, which
// remembers the tag, locks input and, for all but the tasks panel, starts a press animation; that
// animation's "actionOver" event reaches actionCallback, which acts on the remembered tag. Tasks
// open at once. acceptsInput guards both entrances by phase, lock and double-gold box, and both
// ways out pay what the run owes before the scene is replaced.
constexpr float kLeaveFade = 1.0f;

// The panel's image, found under its parent; the tasks panel has none.
const char* panelImage(int tag) {
    // A null result is expected by buttonCallBack, which then dims the panel alone.
    switch (tag) {
        case GameOverUI::kTagRestart: return "over_btn_restart";
        case GameOverUI::kTagHome: return "over_back_home";
        case GameOverUI::kTagCommunity: return "over_btn_community";
        case GameOverUI::kTagShare: return "over_btn_share";
        case GameOverUI::kTagRank: return "over_rank";
        default: return nullptr;
    }
}

}  // namespace

using run_screen::isEvent;

void GameOverUI::bindPanels() {
    const std::pair<const char*, int> panels[] = {{"homePanel", kTagHome},     {"sharePanel", kTagShare},
                                                  {"restartPanel", kTagRestart}, {"TovaskAdsPanle", kTagTasks},
                                                  {"rankPanel", kTagRank},     {"KTPanel", kTagCommunity}};
    for (const auto& [name, tag] : panels) {
        auto* panel = dynamic_cast<eng::ui::Widget*>(child(name));
        if (!panel) {
            eng::log("GameOverUI: \"%s\" has no panel \"%s\"", kSceneFile, name);
            // A panel missing from the scene file is logged and skipped, and the rest are still
            // bound.
            continue;
        }
        panel->setTouchEnabled(true);
        panel->setTag(tag);
        panel->addTouchEventListener(
            [this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) { buttonCallBack(sender, type); });
    }
    // The rank panel is out of this design.
    for (const char* name : {"rankPanel", "over_rank"}) {
        // Hidden after the binding loop, which also gives the rank panel a tag and a listener. A
        // hidden panel gets no touches.
        if (eng::Node* node = child(name)) node->setVisible(false);
    }
}


void GameOverUI::lockFor(float seconds) { setTouch(isCanTouch, false, true, seconds); }

bool GameOverUI::acceptsInput() const {
    // Input waits for the grant point, so leaving early cannot lose the run's gold; the
    // double-gold box, the finish popup and the reward animation keep it too.
    const bool open = phase == Phase::Ready || phase == Phase::DoubleOffer;
    // DoubleOffer is let through for the time when the box has gone but its video has not
    // completed: the player can still leave with the single amount.
    return open && isCanTouch && !isDoubleGoldBoxOpen();
}

void GameOverUI::buttonCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
    if (!acceptsInput()) return;
    auto* panel = dynamic_cast<eng::ui::Widget*>(sender);
    if (!panel) return;
    const int tag = panel->getTag();
    const char* imageName = panelImage(tag);
    eng::Node* image = imageName && panel->getParent() ? GameHelper::getChild(panel->getParent(), imageName) : nullptr;
    using Type = eng::ui::Widget::TouchEventType;
    // Dims the panel while the finger is down. The image is a sibling found through the parent, so
    // it has to be dimmed separately.
    if (type == Type::BEGAN || type == Type::MOVED) {
        panel->setOpacity(100);
        if (image) image->setOpacity(100);
        return;
    }
    panel->setOpacity(255);
    if (image) image->setOpacity(255);
    // A cancelled touch gets its opacity back above and goes no further.
    if (type != Type::ENDED) return;
    // Stored before playPress, since the animation's end knows only this tag and not the panel
    // that started it.
    lastButtonTag = tag;
    switch (tag) {
        case kTagHome:
            stopRipples();
            lockFor(kPressLock);
            GameHelper::playButtonEffect();
            playPress("over_back_home_frame", "over_back_home", "res/scene/over_btn_back_home.csb");
            break;
        case kTagRestart:
            UserData::getInstance()->setIsSos(false);
            SoundMgr::getInstance()->stopAll();
            GameHelper::playButtonEffect();
            lockFor(kPressLock);
            playPress("over_btn_restart_frame", "over_btn_restart", "res/scene/over_btn_restart.csb");
            break;
        case kTagShare:
            GameHelper::playButtonEffect();
            lockFor(kPressLock);
            playPress("over_btn_share_frame", "over_btn_share", "res/scene/over_btn_share.csb");
            break;
        case kTagTasks:
            GameHelper::playButtonEffect();
            lockFor(kPressLock);
            if (hasFinishedTasks) {
                // If the tasks dialog cannot be made, the callback gives input back at once
                // instead of leaving the screen locked for kPressLock.
                addMade(this, DailyTasksUI::create(), kPopupZ, -1, "GameOverUI", [this] { isCanTouch = true; });
            } else {
                __Platform::openUrl(GameHelper::isChinese() ? build_settings::kDeveloperPageUrlCn : build_settings::kDeveloperPageUrl);
            }
            break;
        case kTagCommunity:
            GameHelper::playButtonEffect();
            lockFor(kPressLock);
            playPress("over_btn_community_frame", "over_btn_community", "res/scene/pree_btn_community.csb");
            break;
        default: break;  // the rank panel is hidden in this design
    }
}

void GameOverUI::actionCallback(eng::Frame* frame) {
    // Unlike the grant point, a null frame is refused here: without a named event there is no
    // finished press to act on.
    if (!frame || !isEvent(frame, "actionOver")) return;
    switch (lastButtonTag) {
        case kTagHome: goHome(); break;
        case kTagRestart: {
            UserData* data = UserData::getInstance();
            if (data->getIsFreeMusicRuning() || data->getIsFreeRoleRuning()) {
                // A trial cannot simply be replayed, so the dialog opens in mode 0 and its OK
                // button goes home. Nothing is paid at this point; goHome does that.
                showFreeGameTips(0);
            } else if (phase != Phase::Leaving) {
                // Paid before doRestart, so a single amount whose video never completed is not
                // lost with the screen. The phase test above keeps a second event from restarting
                // twice.
                payOwed();
                doRestart();
            }
            break;
        }
        case kTagShare: doShare(); break;
        case kTagCommunity: run_screen::openCommunity(this, build_settings::kCommunityPageUrl); break;
        default: break;
    }
}

void GameOverUI::goHome() {
    // The screen lives on during the one-second fade, so a second call must not replace the scene
    // again.
    if (phase == Phase::Leaving) return;
    // Whatever the run still owes (a single amount whose video did not complete, a reward whose
    // animation runs) is paid on the way out, once.
    payOwed();
    // From here the reward animation's last callback finds Leaving and keeps input closed.
    phase = Phase::Leaving;
    stopRipples();
    unscheduleUpdate();
    eng::Director::getInstance()->replaceScene(
        eng::TransitionFade::create(kLeaveFade, GameLoadingScene::createScene(false, true)));
}

bool GameOverUI::onBackKey() {
    // False tells the caller that the key was not used, as happens while input is locked or a
    // message box is open.
    if (!acceptsInput() || UserData::getInstance()->isMessageBoxOpen) return false;
    // An open tips dialog takes the key first: Back closes it and the screen stays.
    if (eng::Node* tips = getChildByTag(kTagTipsDialog)) {
        GameHelper::playButtonEffect();
        tips->removeFromParent();
        return true;
    }
    // Held without the timed unlock the home panel uses, since this path ends in leaving the
    // screen.
    isCanTouch = false;
    // Needed because no panel was pressed: without it the animation's end would repeat the last
    // button's action, such as a share.
    lastButtonTag = kTagHome;
    GameHelper::playButtonEffect();
    stopRipples();
    playPress("over_back_home_frame", "over_back_home", "res/scene/over_btn_back_home.csb");
    return true;
}

void GameOverUI::playPress(const char* frameName, const char* imageName, const char* file) {
    run_screen::playPress(sceneNode, frameName, imageName, file, [this](eng::Frame* f) { actionCallback(f); });
}

void GameOverUI::doShare() {
    // Sharing depends on the remote advertising switch: with it off, the press animation plays and
    // nothing follows.
    if (!UmengConfigMgr::getInstance()->isADEnabled()) return;
    eng::log("Share");
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return;
    eng::Node* layer = scene->getChildByTag(kPlayLayerTag);
    // Either play layer, found by a checked cast; without one the share goes without the role.
    PlayLayerControl* control = dynamic_cast<PlayLayerControl*>(layer);
    if (control) {
        // The role is shown for the capture only; the callback passed to shareCapture hides it
        // again.
        control->setRoleVisible(true);
        // A completed run also moves the role to the middle: a root 640 wide puts it at (320,
        // 142).
        if (tally().progressPercent >= 100) control->setRolePoint(eng::Vec2(rootSize.width * 0.5f, 142));
    }
    // Without a play layer the whole running scene is captured.
    eng::Node* target = layer ? layer : static_cast<eng::Node*>(scene);
    run_screen::shareCapture(*this, target, [control] {
        if (control) control->setRoleVisible(false);
    });
}

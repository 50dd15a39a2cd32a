// The pause screen: its layout, texts and grade, the panels with their press animations, the
// continue countdown, the restart and the way home.
#include "dialogs/StopUI.h"

#include <algorithm>

#include "BuildSettings.h"
#include "core/data/FormatString.h"
#include "core/media/SoundMgr.h"
#include "core/platform/JavaBridge.h"
#include "core/save/UserData.h"
#include "core/services/UmengConfigMgr.h"
#include "core/tables/TextMgr.h"
#include "core/ui/EventNames.h"
#include "core/ui/AddMade.h"
#include "core/ui/GameHelper.h"
#include "core/ui/PlayLayerControl.h"
#include "core/ui/SceneTags.h"
#include "dialogs/FreeFullHeartUI.h"
#include "dialogs/GameOverReckoning.h"
#include "dialogs/RunRebuild.h"
#include "dialogs/RunScreenCommon.h"
#include "dialogs/ShopHeartUI.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/Transition.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/ui/Text.h"
#include "run/GameLoadingScene.h"
#include "social/GameRankLayer.h"

namespace {

// The playMode value for which initUI hides both leaderboard nodes, the touch panel and its icon.
constexpr int kChartMode = 2;
// Popups such as the leaderboard and the heart dialogs sit at this z on the screen; the black
// fade's kFadeZ lies above it, so the fade covers them too.
constexpr int kPopupZ = 100;
constexpr int kFadeZ = 1000;
constexpr float kLeaveFade = 1.0f;
// Gold paid for one counted share, see sharedSuccessful.
constexpr int kShareReward = 200;
constexpr const char* kFont = "res/fonts/font3.ttf";


// A missing frame is logged and replaced by an empty sprite, because continueGameCountdown
// positions and adds the result without testing it: the countdown then still runs its full time
// and resumes the run, only without that picture.
eng::Sprite* frameSprite(const char* name) {
    if (eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(name)) return sprite;
    eng::log("StopUI: no sprite frame \"%s\"; an empty sprite stands in", name);
    return eng::Sprite::create();
}

}  // namespace

StopUI* StopUI::create(LevelData level) { return eng::createAutoreleased<StopUI>(std::move(level)); }

// Both lists are taken by value and moved on, so a caller that passes a named vector keeps its own
// while the screen holds a separate copy.
StopUI* StopUI::create(std::vector<std::vector<MAPS_INFO>> maps, std::vector<std::vector<NOTE_INFO>> notes) {
    return create(LevelData{std::move(maps), std::move(notes)});
}

// The observers registered in initUI capture this, and the notification centre outlives the
// screen. Without the removal a later notification would call into a destroyed object.
StopUI::~StopUI() { eng::NotificationCenter::getInstance()->removeAllObservers(this); }

// Only a failing base init makes this fail. A scene file that does not load still gives a live
// screen with a null sceneNode, which is why lookups go through child() and their results are
// tested. Texts, grade and observers wait for onEnter.
bool StopUI::init(LevelData level) {
    if (!RunLayer::init(std::move(level))) return false;
    listenForBackKey([this] { return onBackKey(); });
    sceneNode = GameHelper::createCsb(kSceneFile);
    if (!sceneNode) {
        eng::log("StopUI: \"%s\" cannot be loaded; the screen shows nothing but the Back key works", kSceneFile);
        return true;
    }
    sceneNode->setName("GameStop");
    addChild(sceneNode);
    run_screen::layOutRoots(sceneNode);
    if (eng::ActionTimeline* in = GameHelper::createActionTimeline(kSceneFile, "in", false)) {
        // Set before the timeline starts, so that no frame event can pass before there is a
        // handler for it.
        in->setFrameEventCallFunc([this](eng::Frame* frame) { inOverCallBack(frame); });
        sceneNode->runAction(in);
    }
    return true;
}

// Gives null both when the scene file did not load and when the name is not found, so callers need
// just one test.
eng::Node* StopUI::child(const std::string& name) const {
    return sceneNode ? GameHelper::getChild(sceneNode, name) : nullptr;
}

// ---- Entering the scene -----------------------------------------------------------------------

void StopUI::onEnter() {
    // The setup runs here and not in init because setGrade and setText read the tally, which is
    // filled in between create and the moment the screen enters the scene. A node can enter more
    // than once; the entered flag keeps the observers and touch listeners from being registered a
    // second time.
    RunLayer::onEnter();
    if (entered) return;
    entered = true;
    initUI();
}

// The order matters: setText may show the "overShare" badge, and the loops after it hide that
// badge again. Moving setText below them would bring it back.
void StopUI::initUI() {
    bindPanels();
    if (UserData::getInstance()->playMode == kChartMode) {
        for (const char* name : {"rankPanel", "over_rank"}) {
            if (eng::Node* node = child(name)) node->setVisible(false);
        }
    }
    setGrade();
    setText();
    showTovaskAds();
    for (const char* name : {"over_btn_community_frame", "over_btn_community", "KTPanel", "over_btn_share_frame",
                             "over_btn_share", "sharePanel"}) {
        if (eng::Node* node = child(name)) node->setVisible(false);
    }
    // Home takes the share button's place.
    eng::Node* homeFrame = child("over_back_home_frame");
    eng::Node* shareFrame = child("over_btn_share_frame");
    // The share frame is already hidden but still has its position. The home frame must move
    // first, since the home icon and panel copy their place from it just below.
    if (homeFrame && shareFrame) homeFrame->setPosition(shareFrame->getPosition());
    if (homeFrame) {
        for (const char* name : {"over_back_home", "homePanel"}) {
            if (eng::Node* node = child(name)) node->setPosition(homeFrame->getPosition());
        }
        homeFrame->setVisible(false);
    }
    for (const char* name : {"over_back_home", "overShare"}) {
        if (eng::Node* node = child(name)) node->setVisible(false);
    }
    auto* centre = eng::NotificationCenter::getInstance();
    // Each observer is registered with this as its target, which is what lets the destructor
    // remove them all in one call.
    centre->addObserver(this, [this](eng::Ref*) { news(); }, "NOTIFICATION_KT_HAS_NEW_CALLBACK");
    centre->addObserver(this, [this](eng::Ref*) { backStopayer(); }, kNotificationBackMenu);
    centre->addObserver(this, [this](eng::Ref*) { sharedSuccessful(); }, kNotificationShareSuccessful);
}

// Gives every panel the same listener and tells them apart by tag: buttonCallBack and, later,
// actionCallback switch on it. A new button needs an entry here and a case in those switches. A
// panel missing from the scene file is logged and skipped, and the others still work.
void StopUI::bindPanels() {
    const std::pair<const char*, int> panels[] = {
        {"homePanel", kTagHome},         {"restartPanel", kTagRestart}, {"sharePanel", kTagShare},
        {"continuePanel", kTagContinue}, {"TovaskAdsPanle", kTagPromotion}, {"KTPanel", kTagCommunity},
        {"rankPanel", kTagRank}};
    for (const auto& [name, tag] : panels) {
        auto* panel = dynamic_cast<eng::ui::Widget*>(child(name));
        if (!panel) {
            eng::log("StopUI: \"%s\" has no panel \"%s\"", kSceneFile, name);
            continue;
        }
        panel->setTouchEnabled(true);
        panel->setTag(tag);
        panel->addTouchEventListener(
            [this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) { buttonCallBack(sender, type); });
    }
}

// The grade follows from the tally measured against the level's note total. The frame name is
// stored even when the scene has no grade sprite, so getGradeFrame does not depend on the layout.
void StopUI::setGrade() {
    gradeFrame = reckoning::gradeFrame(reckoning::gradePercent(tally(), level().noteTotal));
    if (auto* grade = dynamic_cast<eng::Sprite*>(child("score_value_sss"))) grade->setSpriteFrame(gradeFrame);
}

void StopUI::setText() {
    UserData* data = UserData::getInstance();
    const RunTally& run = tally();
    if (auto* progress = dynamic_cast<eng::ui::Text*>(child("t_speed_progress"))) {
        progress->setString(formatString("%d%%", run.progressPercent));
        progress->setFontName(kFont);
        progress->setVisible(false);
    }
    if (auto* cost = dynamic_cast<eng::ui::Text*>(child("t_cost"))) {
        cost->setString(formatString("%d", reckoning::score(run)));
        cost->setFontName(kFont);
        cost->setVisible(false);
    }
    if (auto* gold = dynamic_cast<eng::ui::Text*>(child("t_gold_number"))) {
        gold->setString(formatString("%d", reckoning::baseGold(run)));
        eng::Node* coinParent = child("CoinParent");
        eng::Node* coin = child("CoinSprite");
        if (coinParent && coin) {
            // Read after setString, so this is the size of the new number and not of the layout's
            // placeholder.
            const eng::Size goldSize = gold->getContentSize();
            // Coin, gaps and number side by side, but at least 180 wide. With a coin 40 wide and a
            // number 50 wide: 40 + 60 + 15 + 50 + 40 = 205, and the number goes to x 165. With a
            // number 20 wide the sum is 175, so the width becomes 180 and the number goes to x
            // 140.
            const float width = std::max(coin->getContentSize().width + 60 + 15 + goldSize.width + 40, 180.0f);
            coinParent->setContentSize(eng::Size(width, coinParent->getContentSize().height));
            gold->setPositionX(width - 40);
            coin->setPositionY(goldSize.height * 0.5f);
        }
        if (coinParent) coinParent->setVisible(false);
    }
    // The stored music id is turned into a level id first; the title and the best score both need
    // the level id. From here on this local hides the level() accessor within the function.
    const int level = GameHelper::getLevelIdAt(data->getUserMusicID());
    run_screen::showTitle(sceneNode, run_screen::runTitle(level, "StopUI"));
    if (auto* girl = dynamic_cast<eng::Sprite*>(child("s_girl"))) {
        // The picture is chosen by role id: role 3 loads "gaming/girl/girl_3.png".
        girl->setTexture(formatString("gaming/girl/girl_%d.png", data->getUserRoleID()));
    }
    if (eng::Node* badge = child("over_new_record")) badge->setVisible(false);
    if (auto* best = dynamic_cast<eng::ui::Text*>(child("t_best"))) {
        // The stored best for this level; the score of the paused run is not compared with it
        // here.
        best->setString(formatString("BEST:%d", data->getSongHighSocore(level)));
    }
    if (auto* share = dynamic_cast<eng::ui::Text*>(child("t_share"))) {
        share->setString(TextMgr::VALUE("TID_SHARE_REWARDS"));
        if (!GameHelper::isChinese()) {
            share->setFontName(kFont);
            share->setFontSize(12);
        }
    }
    // Visible while rewarded shares are left, although initUI hides it again right after this
    // function.
    if (eng::Node* badge = child("overShare")) badge->setVisible(data->getUserShareTimes() > 0);
}

// The language test is the same one that picks the page opened by the promotion panel in
// buttonCallBack, so the line and the page match. Change both together.
void StopUI::showTovaskAds() {
    if (auto* text = dynamic_cast<eng::ui::Text*>(child("t_ads_and_tasks"))) {
        text->setString(GameHelper::isChinese() ? build_settings::kPromotionLineCn : build_settings::kPromotionLineEn);
    }
}

void StopUI::inOverCallBack(eng::Frame* frame) {
    // The timeline reports its frame events through this one callback, so events with another name
    // must be let through without effect.
    if (!run_screen::isEvent(frame, "InOverCallBack")) return;
    run_screen::placeRole(dynamic_cast<eng::Sprite*>(child("s_girl")), UserData::getInstance()->getUserRoleID());
}

// ---- Panels -----------------------------------------------------------------------------------

void StopUI::lockFor(float seconds) { setTouch(isCanTouch, false, true, seconds); }

// A press goes through two stages. Here the touch dims the panel, and on release plays the click,
// locks input and starts the press animation; the action itself follows in actionCallback once
// that animation reports "actionOver". The leaderboard and the promotion page are the exceptions
// and start from here. While acceptsInput is false the event is dropped whole, dimming included.
void StopUI::buttonCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
    if (!acceptsInput()) return;
    auto* panel = dynamic_cast<eng::ui::Widget*>(sender);
    if (!panel) return;
    const int tag = panel->getTag();
    // Kept because actionCallback receives just an animation frame and cannot tell which panel was
    // pressed.
    lastButtonTag = tag;
    eng::Node* icon = nullptr;
    // Restart, continue and rank have an icon that dims with the panel; for other tags icon stays
    // null. The rank icon is nested one level deeper, inside "over_main_information".
    if (eng::Node* parent = panel->getParent()) {
        if (tag == kTagRestart) icon = GameHelper::getChild(parent, "over_btn_restart");
        if (tag == kTagContinue) icon = GameHelper::getChild(parent, "over_btn_continue");
        if (tag == kTagRank) {
            if (eng::Node* information = GameHelper::getChild(parent, "over_main_information")) {
                icon = GameHelper::getChild(information, "over_rank");
            }
        }
    }
    using Type = eng::ui::Widget::TouchEventType;
    // BEGAN and MOVED dim to 100; ENDED and CANCELED restore 255, so a finger sliding off leaves
    // nothing dimmed.
    const uint8_t opacity = type == Type::BEGAN || type == Type::MOVED ? 100 : 255;
    panel->setOpacity(opacity);
    if (icon) icon->setOpacity(opacity);
    if (type != Type::ENDED) return;
    // Leaves before lockFor: that lock ends after kPressLock, 1 s, which would reopen input while
    // the leaderboard is still up. openRank holds the lock itself until the leaderboard closes.
    if (tag == kTagRank) {
        openRank();
        return;
    }
    if (tag == kTagHome) SoundMgr::getInstance()->stopAll();
    if (tag == kTagRestart) {
        UserData::getInstance()->setIsSos(false);
        // Stopping comes before playButtonEffect, or it would cut off the click as well. Continue
        // stops nothing, because resumeRun picks the paused sounds up again.
        SoundMgr::getInstance()->stopAll();
    }
    GameHelper::playButtonEffect();
    lockFor(kPressLock);
    switch (tag) {
        case kTagHome: playPress("over_back_home_frame", "over_back_home", "res/scene/over_btn_back_home.csb"); break;
        case kTagRestart: playPress("over_btn_restart_frame", "over_btn_restart", "res/scene/over_btn_restart.csb"); break;
        case kTagShare: playPress("over_btn_share_frame", "over_btn_share", "res/scene/over_btn_share.csb"); break;
        case kTagContinue:
            playPress("over_btn_continue_frame", "over_btn_continue", "res/scene/over_btn_share.csb");
            break;
        case kTagCommunity:
            playPress("over_btn_community_frame", "over_btn_community", "res/scene/pree_btn_community.csb");
            break;
        case kTagPromotion:
            __Platform::openUrl(GameHelper::isChinese() ? build_settings::kDeveloperPageUrlCn : build_settings::kDeveloperPageUrl);
            break;
        default: break;
    }
}

// Timeline from the tap: 0.6667 s for the press animation, 0.5 s of fade to black, then the
// leaderboard replaces the black layer after about 1.17 s. isCanTouch stays false all that time
// and is given back by the callback handed to addMade.
void StopUI::openRank() {
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/gaming/ui/menu1.plist", "res/gaming/ui/menu1.png");
    GameHelper::playButtonEffect();
    if (eng::Node* rank = child("over_rank")) GameHelper::runButtonAction(rank, "res/scene/pree_btn_accomplishment.csb");
    isCanTouch = false;
    runAction(eng::Sequence::create(eng::DelayTime::create(kRankDelay), eng::CallFunc::create([this] {
        const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
        eng::LayerColor* black = eng::LayerColor::create(eng::Color4B(0, 0, 0, 0), visible.width, visible.height);
        addChild(black, kFadeZ);
        if (eng::Node* dot = child("rank_red")) dot->setVisible(false);
        black->runAction(eng::Sequence::create(eng::FadeIn::create(0.5f), eng::CallFunc::create([this, black] {
            black->removeFromParent();
            GameRankLayer* rank = GameRankLayer::create();
            if (rank) rank->setIsBackMenuScene(false);
            addMade(this, rank, kPopupZ, -1, "StopUI", [this] { isCanTouch = true; });
        })));
    })));
}

void StopUI::playPress(const char* frameName, const char* iconName, const char* file) {
    run_screen::playPress(sceneNode, frameName, iconName, file, [this](eng::Frame* f) { actionCallback(f); });
}

// Second stage of a press. The leaving and continuing tests keep a late "actionOver" from starting
// another action once the screen is on its way out or counting down. Rank and promotion have no
// case since they acted on release.
void StopUI::actionCallback(eng::Frame* frame) {
    if (!run_screen::isEvent(frame, "actionOver") || leaving || continuing) return;
    switch (lastButtonTag) {
        case kTagHome: goHome(); break;
        case kTagRestart: doRestart(); break;
        case kTagShare: doShare(); break;
        case kTagContinue: continueGameCountdown(); break;
        case kTagCommunity: run_screen::openCommunity(this, build_settings::kDeveloperPageUrl); break;
        default: break;
    }
}

// Returning false means the key was not used here: input is locked or a message box is open.
// Otherwise it imitates a press on home, so lastButtonTag has to be set by hand for actionCallback
// to reach goHome. This lock has no timer, as the scene is about to be replaced.
bool StopUI::onBackKey() {
    if (!acceptsInput() || UserData::getInstance()->isMessageBoxOpen) return false;
    lastButtonTag = kTagHome;
    isCanTouch = false;
    GameHelper::playButtonEffect();
    playPress("over_back_home_frame", "over_back_home", "res/scene/over_btn_back_home.csb");
    return true;
}

void StopUI::goHome() {
    if (leaving) return;
    // Stays set through the one-second fade, during which this screen still exists and could
    // otherwise accept another press.
    leaving = true;
    // A running recording is ended before the scene it belongs to is replaced.
    if (UserData::getInstance()->getIsRec()) __Platform::stopRecord();
    eng::Director::getInstance()->replaceScene(
        eng::TransitionFade::create(kLeaveFade, GameLoadingScene::createScene(false, true)));
}

// ---- Continue, restart and share --------------------------------------------------------------

void StopUI::continueGameCountdown() {
    // A second countdown would resume the run twice.
    if (continuing) return;
    continuing = true;
    if (sceneNode) sceneNode->setVisible(false);
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const eng::Vec2 centre(visible.width * 0.5f, visible.height * 0.5f);
    eng::Sprite* mask = frameSprite("diamond_mask.png");
    mask->setPosition(centre);
    addChild(mask);
    eng::Sprite* digit = frameSprite("resurrection_countdown_3.png");
    digit->setPosition(centre);
    // z 1 keeps the digit above the mask, which is added at the default z. The digit is removed at
    // the end of the countdown; the mask goes with the whole screen in resumeRun.
    addChild(digit, 1);
    // The raw pointer stays valid because the digit is a child of this layer until the last step
    // of the sequence, and the names passed in are string literals, so capturing the bare pointer
    // is enough.
    auto show = [digit](const char* name) {
        return eng::CallFunc::create([digit, name] { digit->setSpriteFrame(name); });
    };
    // The 3 is on screen already, so the steps only swap later digits: 2 at 1 s, 1 at 2 s, and at
    // 3 s the digit goes and the run resumes.
    runAction(eng::Sequence::create(
        eng::DelayTime::create(kCountdownStep), show("resurrection_countdown_2.png"),
        eng::DelayTime::create(kCountdownStep), show("resurrection_countdown_1.png"),
        eng::DelayTime::create(kCountdownStep), eng::CallFunc::create([this, digit] {
            digit->removeFromParent();
            resumeRun();
        })));
}

void StopUI::resumeRun() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    eng::Node* layer = scene ? scene->getChildByTag(kPlayLayerTag) : nullptr;
    // The same layer is needed through two interfaces: BaseLayer for doResume and PlayLayerControl
    // for gaemContinue. Both casts are checked before either call, so the run is never half
    // resumed.
    auto* control = dynamic_cast<PlayLayerControl*>(layer);
    auto* base = dynamic_cast<BaseLayer*>(layer);
    if (!control || !base) {
        // Nothing to resume: the screen stays, its scene file hidden.
        eng::log("StopUI: no play layer to resume; the pause screen stays");
        return;
    }
    base->doResume();
    control->gaemContinue();
    SoundMgr::getInstance()->resumeAll();
    // Has to stay last: the parent owns this screen, so the removal can destroy it, and no member
    // may be touched afterwards.
    removeFromParent();
}

// Three ways through: with the tutorial unfinished the run is rebuilt at once, without looking at
// hearts; with no heart left a heart dialog opens and the screen stays; otherwise the rebuild
// follows after kRestartDelay. No heart is subtracted in this function.
void StopUI::doRestart() {
    if (leaving) return;
    // A key that was never stored reads as false, so a fresh install takes the tutorial way.
    const bool tutorialDone = eng::UserDefault::getInstance()->getBoolForKey("isTutorial", false);
    if (!tutorialDone) {
        leaving = true;
        run_rebuild::rebuild(*this, run_rebuild::Autoplay::SwitchOff);
        return;
    }
    // leaving stays false on this way, so the player can press restart again after closing the
    // dialog. The shop opens only if FreeFullHeartUI::show reports false.
    if (UserData::getInstance()->getHeart() < 1) {
        lockFor(kPressLock);
        // The press lock ends by itself: nothing more to give back.
        if (!FreeFullHeartUI::show(this, kPopupZ)) addMade(this, ShopHeartUI::create(), kPopupZ, -1, "StopUI", {});
        return;
    }
    // Set before the delay and not inside the callback, so that no other press is accepted during
    // the half second of waiting.
    leaving = true;
    runAction(eng::Sequence::create(eng::DelayTime::create(kRestartDelay), eng::CallFunc::create([this] {
        run_rebuild::rebuild(*this, run_rebuild::Autoplay::SwitchOff);
    })));
}

// Ends without any message to the player when the remote switch is off or when the running scene
// holds no play layer to hand to shareCapture.
void StopUI::doShare() {
    if (!UmengConfigMgr::getInstance()->isADEnabled()) return;
    eng::log("Share");
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    eng::Node* layer = scene ? scene->getChildByTag(kPlayLayerTag) : nullptr;
    if (!dynamic_cast<PlayLayerControl*>(layer)) {
        eng::log("StopUI: no play layer to share");
        return;
    }
    run_screen::shareCapture(*this, layer, nullptr);
}

// ---- Notifications ----------------------------------------------------------------------------

void StopUI::backStopayer() { isCanTouch = true; }

// Each counted share uses up one of the stored share times and pays kShareReward: with 2 times and
// 500 gold left, the player ends with 1 and 700. At 0 nothing is paid, and the badge is hidden
// instead.
void StopUI::sharedSuccessful() {
    UserData* data = UserData::getInstance();
    if (data->getUserShareTimes() > 0) {
        data->setUserShareTimes(data->getUserShareTimes() - 1);
        data->setUserGoldNumber(data->getUserGoldNumber() + kShareReward);
        if (auto* gold = dynamic_cast<eng::ui::Text*>(child("t_gold_number"))) {
            // The animation gets the reward, 0 to 200, and not the player's total, which is
            // already stored at this point.
            GameHelper::upNumbersTextAction(gold, 0, kShareReward, true, true, 10, 1.0f);
        }
    } else if (eng::Node* badge = child("overShare")) {
        badge->setVisible(false);
    }
}

void StopUI::news() {
    if (eng::Node* dot = child("kt_red")) dot->setVisible(true);
}

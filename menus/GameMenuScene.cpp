// The menu's set-up, its buttons and frame events, the start action, the observers, the
// per-frame update and the Back key. The carousel is in GameMenuSceneCarousel.cpp, the daily
// resets and the popup chain in GameMenuScenePopups.cpp.
#include "menus/GameMenuScene.h"

#include <algorithm>
#include <string>

#include "BuildSettings.h"
#include "chartmode/MusicClassifyMgr.h"
#include "core/data/FormatString.h"
#include "core/media/SoundMgr.h"
#include "core/platform/JavaBridge.h"
#include "core/save/DailyTaskRecords.h"
#include "core/save/UserData.h"
#include "core/services/AdsMgr.h"
#include "core/services/LBMgr.h"
#include "core/services/UmengConfigMgr.h"
#include "core/tables/CollectionTables.h"
#include "core/tables/TextMgr.h"
#include "core/ui/EventNames.h"
#include "core/ui/AddMade.h"
#include "core/ui/GameHelper.h"
#include "dialogs/MessageBoxUI.h"
#include "dialogs/ShopHeartUI.h"
#include "economy/ConcessionsGiftUI.h"
#include "economy/DailyTasksMgr.h"
#include "economy/DailyTasksUI.h"
#include "economy/GameLuckyDrawLayer.h"
#include "economy/GameShopLayer.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/Transition.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/scenefile/CSLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "menus/GameSelectRole.h"
#include "menus/GameSettingLayer.h"
#include "menus/LovedUI.h"
#include "social/FollowPopup.h"
#include "social/FollowWechatGiftUI.h"
#include "social/GameRankLayer.h"
#include "social/RateUI.h"
#include "social/TovaskGameEntrance.h"

namespace {

const char* const kScreen = "GameMenuScene";
const char* const kSheet = "res/common/menu_main.plist";
const char* const kCoverSheet = "res/common/level_cover_sheet.plist";
const char* const kFramePressFile = "res/scene/pree_btn_frame.csb";
const char* const kStartPressFile = "res/scene/pree_btn_start.csb";
const char* const kStartGlowFile = "res/scene/btn_start_frame.csb";
const char* const kBgAnimationFile = "res/scene/bg_animation.csb";
const char* const kFont3 = "res/fonts/font3.ttf";
const char* const kExitFont = "res/fonts/tswd.ttf";
const char* const kUpdateTimeKey = "GameMenuScene.updateTime";
// The name a top button's panel carries while it stands over the menu.
const char* const kPanelName = "GameMenuScene.panel";


// Looks a node up below root as type T, passing the screen's name along. Call sites test the
// result for null and carry on without the widget, so a scene file that lacks a node costs that
// one feature and not the whole menu.
template <typename T>
T* find(eng::Node* root, const std::string& name) {
    return GameHelper::findWidget<T>(root, name, kScreen);
}

// Wraps a full-screen layer in a scene of its own. When T::create gives null the scene is still
// returned, empty, so replaceWithFade gets a scene either way.
template <typename T>
eng::Scene* sceneWith() {
    eng::Scene* scene = eng::Scene::create();
    if (T* layer = T::create()) scene->addChild(layer);
    return scene;
}

}  // namespace

// Adds a popup to the menu and hands over backMenuLayer as the callback that gives input back. The
// tag matters to the Back key: onKeyReleased looks for a child tagged kTagOwnBack and leaves the
// press alone when it finds one.
void GameMenuScene::openScreen(eng::Node* screen, int z, int tag) {
    addMade(this, screen, z, tag, kScreen, [this] { backMenuLayer(nullptr); });
}

// The name has to be on the node while it stands over the menu, because isPanelOver finds a panel
// by that name alone. Popups opened straight through openScreen don't get it and so don't count as
// panels.
void GameMenuScene::openPanel(eng::Node* panel, int z, int tag) {
    if (panel) panel->setName(kPanelName);
    openScreen(panel, z, tag);
}

// Asked when a page's "in" animation ends, so that the end of a page turn does not open the menu's
// input beneath a panel.
bool GameMenuScene::isPanelOver() const { return getChildByName(kPanelName) != nullptr; }

eng::Scene* GameMenuScene::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (GameMenuScene* layer = create()) scene->addChild(layer);
    return scene;
}

GameMenuScene* GameMenuScene::create() { return eng::createAutoreleased<GameMenuScene>(); }

// The observers registered in init capture this, so they must be gone before the menu is. The
// releases balance the retain that loadGameMenuUI makes for each page it finds; slots of pages
// that were not found are null and are skipped.
GameMenuScene::~GameMenuScene() {
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    for (eng::ui::Layout* page : pageLayouts) {
        if (page) page->release();
    }
}

// Brings an index from either side into 0..kLevelCount-1. C++ keeps the sign of the dividend in %,
// so a single % is not enough: with a count of 5, -1 gives -1, then 4, then 4, while 5 gives 0,
// then 5, then 0.
int GameMenuScene::wrapIndex(int index) { return ((index % kLevelCount) + kLevelCount) % kLevelCount; }

// Accepts an index outside the range, since it wraps it first. An id of 0 from the level order is
// replaced by level 1, so callers here don't get 0.
int GameMenuScene::levelIdAt(int index) {
    const int id = GameHelper::getLevelIdAt(wrapIndex(index));
    return id == 0 ? 1 : id;
}

// Keeps curMusicIndex and curLevelId in step; change the index through here, or the start action
// and the leaderboard lookup will work on a different level than the one selected. It wraps, so
// one step past the last index lands on 0.
void GameMenuScene::setCurMusicIndex(int index) {
    curMusicIndex = wrapIndex(index);
    curLevelId = levelIdAt(curMusicIndex);
}

bool GameMenuScene::init() {
    if (!eng::Layer::init()) return false;
    UserData* user = UserData::getInstance();
    // startLevel sets playMode to 2 when the world level is entered, so a new menu puts it back to
    // 1.
    user->playMode = 1;
    user->librarySongId = -1;

    // Must be set before loadGameMenuUI, which uses it for the layout of the scene node, the
    // height limit of the carousel and the position of the exit caption.
    visibleSize = eng::Director::getInstance()->getVisibleSize();
    LBMgr::getInstance()->retrieveAllGlobalLeaderboard();
    eng::log("%s", eng::TextureCache::getInstance()->getDescription().c_str());
    // Read once per process: a menu is made on every return. The covers come with the texture
    // preload; a menu reached before it (or without it) reads them itself.
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    if (!frames->hasSpriteFrame("ray_of_light.png")) frames->addSpriteFramesWithFile(kSheet);
    if (!frames->hasSpriteFrame("level_cover_1.png")) frames->addSpriteFramesWithFile(kCoverSheet);

    int stored = user->getUserMusicID();
    if (stored < 0 || stored >= kLevelCount) {
        // Only a corrupt save holds such an id; the first settle stores the corrected one.
        eng::log("%s: stored music id %d is outside 0..%d; the menu starts at 0", kScreen, stored, kLevelCount - 1);
        stored = 0;
    }
    setCurMusicIndex(stored);

    loadGameMenuUI();
    updateConcessionsInfo();
    user->setIsTest(false);
    rewardsList = GameHelper::loadRewardsInfo();

    if (eng::Node* bg = GameHelper::getChild(this, "BgSprite")) {
        // The larger ratio lets a 1136 x 640 background cover the view: at 1024 x 768 the ratios
        // are 0.90 and 1.2, so it is scaled by 1.2 and its sides run over the edge.
        bg->setScale(std::max(visibleSize.width / 1136.0f, visibleSize.height / 640.0f));
    }

    auto* touch = eng::EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    touch->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoved(t, e); };
    touch->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEnded(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](eng::EventKeyboard::KeyCode code, eng::Event* e) { onKeyReleased(code, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    // Each observer is registered under this, which lets the destructor drop them with a single
    // call. A new one added here needs no clean-up of its own as long as it uses the same target.
    eng::NotificationCenter* centre = eng::NotificationCenter::getInstance();
    centre->addObserver(this, [this](eng::Ref* o) { refreshMoney(o); }, kNotificationUpdateMoney);
    centre->addObserver(this, [this](eng::Ref* o) { backMenuLayer(o); }, kNotificationBackMenu);
    centre->addObserver(this, [this](eng::Ref* o) { updateLevelInfo(o); }, kNotificationUnlockLevel);
    centre->addObserver(this, [this](eng::Ref* o) { goToWorldLevel(o); }, kNotificationGoToWorldLevel);
    centre->addObserver(this, [this](eng::Ref* o) { news(o); }, kNotificationKtHasNew);
    centre->addObserver(this, [this](eng::Ref* o) { ktplayBackMenu(o); }, kNotificationKtViewDidDisappear);
    centre->addObserver(this, [this](eng::Ref* o) { watchVideoGetGift(o); }, kNotificationVideoCompleted);

    schedule([this](float dt) { updateTime(dt); }, 1.0f, kUpdateTimeKey);
    // The scheduled tick comes a second later, so without this call a button with no gifts left
    // would show the gift title until then instead of the time remaining.
    showVideoTime();

    user->setIsFreeMusicRuning(false);
    user->setIsFreeRoleRuning(false);

    if (UmengConfigMgr::getInstance()->isADEnabled()) {
        openScreen(TovaskGameEntrance::create(eng::Vec2(0, 0)), GameHelper::kPopupZOrder);
    }
    return true;
}

// Builds the menu from the scene file, wires its widgets and stores the ones that later methods
// need. When the file is missing it returns early, so the popup chain is not queued and the exit
// caption is not made. The order inside matters where a later step reads a field set earlier, as
// the counters do with coinButton and diamondButton.
void GameMenuScene::loadGameMenuUI() {
    sceneNode = GameHelper::createCsb(kSceneFile);
    if (!sceneNode) {
        eng::log("%s: %s is missing; the menu stays empty", kScreen, kSceneFile);
        return;
    }
    sceneNode->setContentSize(visibleSize);
    eng::ui::Helper::doLayout(sceneNode);
    rootNode = sceneNode->getChildByName("root");
    // A scene file without a "root" child is still usable: the lookups then start at the scene
    // node itself.
    if (!rootNode) rootNode = sceneNode;
    mainTimeline = eng::CSLoader::createTimeline(kTimelineFile);
    if (mainTimeline) sceneNode->runAction(mainTimeline);

    if (eng::ActionTimeline* bg = GameHelper::createActionTimeline(kBgAnimationFile, "", true)) {
        if (eng::Node* target = rootNode->getChildByName("bg_animation")) target->runAction(bg);
    }

    // One row for each framed button: the frame node, the tag for its inner button, the art inside
    // the frame, and the two fields that receive the nodes. playFramedPress later animates exactly
    // these frame and art pairs.
    struct Framed {
        const char* frame;
        int tag;
        const char* art;
        eng::Node** frameOut;
        eng::Node** artOut;
    };
    const Framed framed[] = {
        {"b_rank_frame", kTagRank, "b_rank", &rankFrame, &rankArt},
        {"b_gift_frame", kTagGift, "b_gift", &giftFrame, &giftArt},
        {"b_setting_frame", kTagSetting, "b_setting", &settingFrame, &settingArt},
        {"b_task_frame", kTagTask, "b_task", &taskFrame, &taskArt},
        {"over_btn_community_frame", kTagCommunity, "b_community", &communityFrame, &communityArt},
    };
    for (const Framed& f : framed) {
        *f.frameOut = find<eng::Node>(rootNode, f.frame);
        // Without its frame a button has nowhere to be looked for, so the whole row is skipped,
        // art included.
        if (!*f.frameOut) continue;
        if (auto* button = find<eng::ui::Widget>(*f.frameOut, "button")) {
            button->setTag(f.tag);
            button->addTouchEventListener([this](eng::Ref* s, eng::ui::Widget::TouchEventType t) { buttonCallback(s, t); });
            // The gift button gets its tag and handler like the others but stays hidden; the lucky
            // draw is also reached from the lottery promotion button.
            if (f.tag == kTagGift) button->setVisible(false);
        }
        *f.artOut = find<eng::Node>(*f.frameOut, f.art);
    }
    for (const char* hidden : {"b_rankGp", "b_giftGp"}) {
        if (eng::Node* node = find<eng::Node>(rootNode, hidden)) node->setVisible(false);
    }

    lotteryRedDot = find<eng::Node>(rootNode, "s_LotteryRedDot");
    taskRedDot = find<eng::Node>(rootNode, "s_taskRedDot");
    if (taskRedDot) taskRedDot->setVisible(isCompleteTasks());

    startArt = find<eng::Node>(rootNode, "b_start");
    startLayout = find<eng::ui::Widget>(rootNode, "startLayout");
    // Gives a widget its tag and the shared handler, ignoring null. buttonCallback tells the
    // buttons apart by tag alone, so a widget bound here needs a tag that its switch knows.
    auto bind = [this](eng::ui::Widget* widget, int tag) {
        if (!widget) return;
        widget->setTag(tag);
        widget->addTouchEventListener([this](eng::Ref* s, eng::ui::Widget::TouchEventType t) { buttonCallback(s, t); });
    };
    bind(startLayout, kTagStart);

    diamondButton = find<eng::ui::Widget>(rootNode, "b_diamond");
    coinButton = find<eng::ui::Widget>(rootNode, "b_coin");
    bind(diamondButton, kTagDiamond);
    bind(coinButton, kTagCoin);
    if (diamondButton) diamondButton->setLocalZOrder(10);
    if (coinButton) coinButton->setLocalZOrder(10);

    auto* heart = find<eng::ui::Widget>(sceneNode, "b_heart");
    if (heart) heart->setVisible(false);
    bind(heart, kTagHeart);

    auto* loved = find<eng::ui::Widget>(rootNode, "b_loved");
    bind(loved, kTagLoved);
    if (auto* des = loved ? find<eng::ui::Text>(loved, "T_des") : nullptr) {
        MusicClassifyMgr* songs = MusicClassifyMgr::getInstance();
        // The number in the caption is the count of comma-separated parts in the stored list, so
        // "3,7,12" shows as 3.
        const size_t count = MusicClassifyMgr::getPartitionString(songs->getLoveSongIDs(), ",").size();
        des->setString(formatString(GameHelper::isChinese() ? "关卡收藏(%d)" : "Favorite(%d)", static_cast<int>(count)));
    }

    for (auto [name, tag] : {std::pair{"btn_Achievement", kTagAchievement}, std::pair{"btn_rank", kTagGpRank}}) {
        if (auto* gp = find<eng::ui::Widget>(rootNode, name)) {
            gp->setTag(tag);
            gp->addTouchEventListener([this](eng::Ref* s, eng::ui::Widget::TouchEventType t) { googleBtnCallBack(s, t); });
            gp->setVisible(false);
        }
    }

    // Hearts are unlimited: the counter reads "Max" and takes no touches.
    if (heart) {
        if (auto* text = find<eng::ui::Text>(heart, "T_heart")) {
            text->setString("Max");
            text->setFontName(kFont3);
        }
        heart->setTouchEnabled(false);
    }

    if (eng::ActionTimeline* glow = GameHelper::createActionTimeline(kStartGlowFile, "", true)) sceneNode->runAction(glow);

    if (auto* select = find<eng::ui::Layout>(rootNode, "selectLayout")) {
        selectLayoutSize = select->getContentSize();
        if (__Platform::isiPhoneX()) GameHelper::setScaleByScreenSize(select);
        // The carousel may take up 55% of the view's height. At a height of 640 the limit is 352,
        // so a layout 400 high is scaled by 0.88, while one 300 high is left as it is.
        const float limit = 0.55f * visibleSize.height;
        if (select->getContentSize().height > limit) select->setScale(limit / select->getContentSize().height);
        for (int i = 0; i < kPageCount; ++i) {
            auto* page = find<eng::ui::Layout>(select, formatString("page%d", i + 1));
            if (!page) continue;
            // Tags count from 0 and the node names from 1, so "page1" carries tag 0 and sits in
            // pageLayouts[0].
            page->setTag(i);
            // Holding a reference keeps the stored pointer valid even when a page is taken out of
            // its parent; the destructor gives it back.
            page->retain();
            pageLayouts[i] = page;
        }
        // Index 1 is the node "page2" and index 3 is "page4", so the array must have at least four
        // slots. Either pointer is null when its page was not found.
        secondPage = pageLayouts[1];
        fourthPage = pageLayouts[3];
    }

    // These two hold the amounts on screen. refreshMoney compares the save with them to see
    // whether a counter has to run, so they must be changed together with the texts.
    shownGold = UserData::getInstance()->getUserGoldNumber();
    shownDiamonds = UserData::getInstance()->getUserDiamondNumber();
    goldText = coinButton ? find<eng::ui::Text>(coinButton, "T_coin") : nullptr;
    diamondText = diamondButton ? find<eng::ui::Text>(diamondButton, "T_diamond") : nullptr;
    if (goldText) goldText->setString(formatString("%d", shownGold));
    if (diamondText) diamondText->setString(formatString("%d", shownDiamonds));
    goldAdd = coinButton ? find<eng::Node>(coinButton, "s_GoldAdd") : nullptr;
    diamondAdd = diamondButton ? find<eng::Node>(diamondButton, "s_DiamondAdd") : nullptr;
    if (eng::Node* ticket = find<eng::Node>(rootNode, "b_ticket")) {
        ticketText = find<eng::ui::Text>(ticket, "T_ticket");
        if (ticketText) ticketText->setString(formatString("%d", UserData::getInstance()->getUserTicketNumber()));
    }

    addChild(sceneNode);
    // The popup chain is queued as an action of this layer, so it starts after kChainDelay and
    // goes with the layer if the menu is left sooner.
    runAction(eng::Sequence::create(eng::DelayTime::create(kChainDelay), eng::CallFunc::create([this] { runPopupChain(); })));

    exitFrame = eng::Sprite::create(kExitFrameFile);
    if (exitFrame) {
        // The caption waits one full height below the bottom edge: a frame 80 high rests at y =
        // -80, out of sight. showExitConfirm lifts it to +80 and takes it back down to -80.
        exitFrame->setPosition({0.5f * visibleSize.width, -exitFrame->getContentSize().height});
        addChild(exitFrame, GameHelper::kPopupZOrder);
        eng::Label* caption = eng::Label::createWithTTF(TextMgr::VALUE("TID_EXIT_CONFIRM"), kExitFont, 30);
        caption->setPosition({exitFrame->getContentSize().width / 2, exitFrame->getContentSize().height / 2});
        exitFrame->addChild(caption);
    }

    // The promotion buttons have a handler of their own, promotionButtonCallBack, so their tags
    // are not looked at by buttonCallback.
    if (eng::Node* btnRoot = find<eng::Node>(rootNode, "btnRoot")) {
        struct Promo {
            const char* name;
            int tag;
            const char* title;
            const char* badge;
        };
        const Promo promos[] = {{"b_Video", kTagVideo, "TID_HOME_BTN_GIFT", "s_video"},
                                {"b_Concessions", kTagConcessions, "TID_HOME_BTN_CONCESSIONS", "s_concessions"},
                                {"b_lottery", kTagLottery, "TID_HOME_BTN_LOTTERY", "s_lottery"}};
        for (const Promo& p : promos) {
            auto* button = find<eng::ui::Button>(btnRoot, p.name);
            if (!button) continue;
            button->setTag(p.tag);
            button->setTitleText(TextMgr::VALUE(p.title));
            if (!GameHelper::isChinese()) button->setTitleFontName(kFont3);
            button->addTouchEventListener([this](eng::Ref* s, eng::ui::Widget::TouchEventType t) { promotionButtonCallBack(s, t); });
            if (p.tag == kTagVideo) {
                videoButton = button;
                // Touch is decided here, once, from the gifts left when the menu is built.
                // showVideoTime changes the title each second but leaves the touch state alone.
                if (UserData::getInstance()->getFreeGiftTimes() <= 0) button->setTouchEnabled(false);
            }
            if (eng::Node* badge = find<eng::Node>(button, p.badge)) {
                // The two moves cancel out, 5 up and 5 down over one second, so the badge can
                // repeat them endlessly without drifting from its place.
                badge->runAction(eng::RepeatForever::create(eng::Sequence::create(
                    eng::MoveBy::create(0.5f, {0, 5}), eng::MoveBy::create(0.5f, {0, -5}))));
            }
        }
        btnRoot->setPositionX(visibleSize.width);
    }

    // The difficulty box starts hidden. Its two panels share gameModelButtonCallBack, which reads
    // the choice from the tag, and the two marks may be null, hence the test before their text is
    // looked up.
    if (eng::Node* modelBg = find<eng::Node>(rootNode, "s_modelBg")) {
        modelBg->setVisible(false);
        normalMark = find<eng::Node>(modelBg, "s_Normal");
        hardMark = find<eng::Node>(modelBg, "s_Hard");
        for (auto [name, tag] : {std::pair{"panel_normal", kTagNormal}, std::pair{"panel_hard", kTagHard}}) {
            if (auto* panel = find<eng::ui::Widget>(modelBg, name)) {
                panel->setTag(tag);
                panel->addTouchEventListener([this](eng::Ref* s, eng::ui::Widget::TouchEventType t) { gameModelButtonCallBack(s, t); });
            }
        }
        for (eng::Node* mark : {normalMark, hardMark}) {
            if (auto* text = mark ? find<eng::ui::Text>(mark, "text") : nullptr) text->setFontName(kFont3);
        }
    }
}

// Shows or hides the plus signs and switches the touches of the gold and diamond counters
// together, so a counter that takes no touches doesn't look as if it did. The settings and task
// buttons turn them off, and backMenuLayer turns them on again.
void GameMenuScene::setMoneyButtonsEnabled(bool enabled) {
    if (goldAdd) goldAdd->setVisible(enabled);
    if (diamondAdd) diamondAdd->setVisible(enabled);
    if (coinButton) coinButton->setTouchEnabled(enabled);
    if (diamondButton) diamondButton->setTouchEnabled(enabled);
}

void GameMenuScene::replaceWithFade(eng::Scene* scene) {
    eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(kFadeSeconds, scene));
}

// A negative playingMusicID means that nothing is playing, while 0 is a real id. The check also
// has to come before the cast to unsigned, which would turn -1 into a huge id.
void GameMenuScene::stopMenuMusic() {
    const int id = UserData::getInstance()->playingMusicID;
    if (id < 0) return;
    SoundMgr* sound = SoundMgr::getInstance();
    sound->setLoop(id, false);
    sound->stopEffect(static_cast<unsigned>(id), "");
}

// Plays two timelines for a press: one shared by the frames and one specific to the art. The
// frame's timeline alone gets the event callback, so a press is reported to onFrameEvent once and
// not twice.
void GameMenuScene::playFramedPress(int tag) {
    struct Press {
        int tag;
        eng::Node* frame;
        eng::Node* art;
        const char* file;
    };
    const Press presses[] = {{kTagRank, rankFrame, rankArt, "res/scene/pree_btn_accomplishment.csb"},
                             {kTagGift, giftFrame, giftArt, "res/scene/pree_btn_gift.csb"},
                             {kTagSetting, settingFrame, settingArt, "res/scene/pree_btn_setting.csb"},
                             {kTagTask, taskFrame, taskArt, "res/scene/everyday_task_bt.csb"},
                             {kTagCommunity, communityFrame, communityArt, "res/scene/pree_btn_community.csb"}};
    for (const Press& p : presses) {
        if (p.tag != tag) continue;
        actionCallback(GameHelper::runButtonAction(p.frame, kFramePressFile));
        GameHelper::runButtonAction(p.art, p.file);
    }
}

// Handles the framed buttons, start, the counters, hearts and favourites. The look of the press is
// updated for each touch event, even while input is closed, so that a widget can't stay dimmed;
// the action itself runs on release and needs both isCanTouch and isCanMove. Some tags finish
// their work here, others merely start an animation whose frame event continues it in
// onFrameEvent.
void GameMenuScene::buttonCallback(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
    using T = eng::ui::Widget::TouchEventType;
    auto* widget = dynamic_cast<eng::ui::Widget*>(sender);
    if (!widget) return;
    const int tag = widget->getTag();
    const bool down = type == T::BEGAN || type == T::MOVED;
    widget->setOpacity(down ? 100 : 255);
    if (tag == kTagStart && startArt) startArt->setScale(down ? 0.9f : 1.0f);
    const bool scales = tag == kTagDiamond || tag == kTagCoin || tag == kTagStart;
    if (type == T::BEGAN && (scales || tag == kTagLoved)) widget->setScale(0.9f);
    if (type == T::CANCELED && scales) widget->setScale(1.0f);
    if (type != T::ENDED || !isCanTouch || !isCanMove) return;

    // Input is closed from here on, so a second press can't start another screen on top.
    // backMenuLayer opens it again when a popup hands control back, as does the "inOver" event
    // when no panel is in the way.
    isCanTouch = false;
    // Remembered for the "actionOver" event, which carries no hint of which button's animation has
    // ended.
    lastButtonTag = tag;
    const bool topButton = tag != kTagStart && tag != kTagNext && tag != kTagPrevious;
    if (topButton && isPageInPending) {
        // A turn's pending settle would replay "in", whose end opens input under the panel.
        cancelPageInAction();
        isPageInPending = false;
    }
    switch (tag) {
        case kTagRank:
        case kTagGift:
        case kTagSetting:
        case kTagTask:
        case kTagCommunity:
            GameHelper::playButtonEffect();
            playFramedPress(tag);
            if (tag == kTagSetting || tag == kTagTask) setMoneyButtonsEnabled(false);
            // Settings opens from a queued action and does not wait for the press animation, which
            // is why onFrameEvent has no case for it. The task panel, by contrast, opens on
            // "actionOver".
            if (tag == kTagSetting && rootNode) {
                rootNode->runAction(eng::CallFunc::create([this] { openPanel(GameSettingLayer::create(), 10); }));
            }
            break;
        case kTagStart:
            widget->setScale(1.0f);
            GameHelper::playButtonEffect();
            // Nothing is started yet: startLevel runs when this timeline reaches its "startOver"
            // event.
            actionCallback(GameHelper::runButtonAction(startArt, kStartPressFile));
            break;
        case kTagNext:
            setCurMusicIndex(curMusicIndex + 1);
            break;
        case kTagPrevious:
            setCurMusicIndex(curMusicIndex - 1);
            break;
        case kTagDiamond:
        case kTagCoin:
            widget->setScale(1.0f);
            GameHelper::playButtonEffect();
            isShopOpen = true;
            openPanel(GameShopLayer::create(tag == kTagCoin), 10);
            break;
        case kTagHeart:
            GameHelper::playButtonEffect();
            // The tag tells onKeyReleased that this popup is open, so Back does not bring up the
            // exit question behind it.
            openPanel(ShopHeartUI::create(), 10, kTagOwnBack);
            break;
        case kTagLoved:
            widget->setScale(1.0f);
            GameHelper::playButtonEffect();
            setTouch(isCanTouch, false, true, 1.0f);
            openPanel(LovedUI::create(), GameHelper::kPopupZOrder, kTagOwnBack);
            break;
        default:
            break;
    }
}

// Routes a timeline's frame events to onFrameEvent. A null timeline is ignored, so the result of
// runButtonAction can be passed in unchecked.
void GameMenuScene::actionCallback(eng::ActionTimeline* timeline) {
    if (!timeline) return;
    timeline->setFrameEventCallFunc([this](eng::Frame* frame) { onFrameEvent(frame); });
}

// Continues what a press or a page turn began, driven by event names stored in the timelines.
// "actionOver" opens the screen of the last button, "inOver" ends a page turn, "moveOutOver" goes
// on to its next half and "startOver" starts the level. These names must match the ones in the
// scene files, as other names are ignored.
void GameMenuScene::onFrameEvent(eng::Frame* frame) {
    auto* event = dynamic_cast<eng::EventFrame*>(frame);
    if (!event) return;
    const std::string& name = event->getEvent();
    if (name == "actionOver") {
        switch (lastButtonTag) {
            case kTagRank:
                replaceWithFade(sceneWith<GameRankLayer>());
                break;
            case kTagGift:
                stopMenuMusic();
                replaceWithFade(sceneWith<GameLuckyDrawLayer>());
                break;
            case kTagTask:
                openPanel(DailyTasksUI::create(), 10);
                break;
            case kTagCommunity:
                // Input is opened here at once, because the web page path puts up no popup that
                // could call backMenuLayer later.
                isCanTouch = true;
                if (GameHelper::isChinese()) openPanel(FollowPopup::create(), GameHelper::kPopupZOrder, kTagOwnBack);
                else __Platform::openUrl(build_settings::kDeveloperPageUrl);
                if (eng::Node* dot = GameHelper::getChild(this, "s_tkRedDot")) dot->setVisible(false);
                UserData::getInstance()->setIsShowCommunityRedDot(false);
                SoundMgr::getInstance()->pauseAll();
                break;
            default:
                break;
        }
        // Cleared once handled, so that another "actionOver" without a new press falls into the
        // default case and opens nothing.
        lastButtonTag = 0;
    } else if (name == "inOver") {
        if (!isPanelOver()) isCanTouch = true;
        // The turn is finished either way, so this is cleared even when a panel keeps the input
        // closed.
        isPageInPending = false;
    } else if (name == "moveOutOver") {
        // A turn of two steps moves a second time before the pages are refreshed; otherwise the
        // view is updated straight away in the direction of the move.
        if (isSecondStepPending) touchMovePage();
        else updatePageView(moveDirection, true);
    } else if (name == "startOver") {
        startLevel();
    }
}

// Decides what the start button does for the selected level. The world level is paid for with
// tickets, an unlocked level goes to the role choice, a level whose collection is complete but
// still locked offers the unlock for gold, and other levels show how they are unlocked.
void GameMenuScene::startLevel() {
    UserData* user = UserData::getInstance();
    if (curLevelId == kWorldLevelId) {
        const int tickets = user->getUserTicketNumber();
        // Having exactly the price is enough and leaves 0 tickets. The tickets are taken before
        // the role choice opens, and the amount is passed on to that scene.
        if (tickets >= kWorldLevelTickets) {
            user->setUserTicketNumber(tickets - kWorldLevelTickets);
            user->playMode = 2;
            replaceWithFade(GameSelectRole::createScene(kWorldLevelTickets));
        } else {
            showWorldLevelUI(kWorldLevelId);
        }
        isCanTouch = true;
    } else if (GameHelper::levelIsUnlock(curLevelId)) {
        replaceWithFade(GameSelectRole::createScene());
    } else if (GameHelper::levelIsCollectionPlena(curLevelId)) {
        const auto* row = LevelCollectionMsg::getInstance()->getLevelCollectionInfo(curLevelId);
        // The price comes from the collection table; a level without a row there is offered at 0.
        openScreen(MessageBoxUI::create(5, row ? row->GOLD_NUMBER : 0, 0, false, false, ""), GameHelper::kPopupZOrder,
                kTagOwnBack);
    } else {
        showUnlockLevelUI(curLevelId);
    }
}

// Handles the free gift video, the concessions offer and the lottery. Unlike buttonCallback it
// checks isCanTouch first, so while input is closed a press does not even change the button's
// scale.
void GameMenuScene::promotionButtonCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
    using T = eng::ui::Widget::TouchEventType;
    auto* widget = dynamic_cast<eng::ui::Widget*>(sender);
    if (!widget || !isCanTouch) return;
    if (type == T::BEGAN) widget->setScale(0.95f);
    if (type == T::CANCELED) widget->setScale(1.0f);
    if (type != T::ENDED) return;
    GameHelper::playButtonEffect();
    widget->setScale(1.0f);
    switch (widget->getTag()) {
        case kTagVideo:
            if (UserData::getInstance()->getFreeGiftTimes() < 1) {
                GameHelper::showMessage(this, TextMgr::VALUE("TID_TUTORIAL_TITLE_6"), TextMgr::VALUE("TID_MESSAGE_FREEGIFT_NO"));
            } else if (AdsMgr::getInstance()->showVideo()) {
                // Marked as pending once showVideo has reported success, so a failed attempt
                // leaves no gift waiting. The completion itself arrives through the
                // kNotificationVideoCompleted observer set up in init.
                isGiftVideoPending = true;
                setTouch(isCanTouch, false, true, 1.0f);
                SoundMgr::getInstance()->pauseAll();
            } else {
                eng::log("%s: no rewarded video is ready for the free gift", kScreen);
                setTouch(isCanTouch, false, true, 1.0f);
                GameHelper::addTipUI(TextMgr::VALUE("TID_PURCHASE_HEART_NOVIDEO_TIPS"), 30, this, false);
            }
            break;
        case kTagConcessions:
            setTouch(isCanTouch, false, true, 1.0f);
            openScreen(ConcessionsGiftUI::create(), GameHelper::kPopupZOrder, kTagOwnBack);
            break;
        case kTagLottery:
            // The music is stopped before the fade begins, so the menu's loop does not run on into
            // the lottery scene.
            stopMenuMusic();
            replaceWithFade(sceneWith<GameLuckyDrawLayer>());
            break;
        default:
            break;
    }
}

// Serves the achievement and leaderboard buttons, which rest at scale 0.6 and shrink to 0.55 while
// pressed. A player who is not signed in is sent to the login first; isLeaderboardPending
// remembers which button was pressed so that gpLoginSuccess can finish the request.
void GameMenuScene::googleBtnCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
    using T = eng::ui::Widget::TouchEventType;
    auto* widget = dynamic_cast<eng::ui::Widget*>(sender);
    if (!widget) return;
    if (type == T::BEGAN) widget->setScale(0.55f);
    if (type == T::CANCELED) widget->setScale(0.6f);
    if (type != T::ENDED) return;
    widget->setScale(0.6f);
    const bool leaderboard = widget->getTag() == kTagGpRank;
    if (!__Platform::getIsGpLoginSuccess()) {
        isLeaderboardPending = leaderboard;
        __Platform::googlePlayLogin();
        return;
    }
    if (!leaderboard) {
        __Platform::showAchievement();
    } else if (LBMgr::Leaderboard* board = LBMgr::getInstance()->getLB(GameHelper::getLevelName(curLevelId))) {
        __Platform::showSpecificLeaderboard(board->GPID);
    }
}

// Completes the request that googleBtnCallBack put aside for the login, with the level selected
// now and not the one selected at the time of the press.
void GameMenuScene::gpLoginSuccess(eng::Ref* /*sender*/) {
    if (!isLeaderboardPending) {
        __Platform::showAchievement();
    } else if (LBMgr::Leaderboard* board = LBMgr::getInstance()->getLB(GameHelper::getLevelName(curLevelId))) {
        __Platform::showSpecificLeaderboard(board->GPID);
    }
}

void GameMenuScene::gameModelButtonCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
    auto* widget = dynamic_cast<eng::ui::Widget*>(sender);
    if (!widget || type != eng::ui::Widget::TouchEventType::ENDED) return;
    GameHelper::playButtonEffect();
    UserData* user = UserData::getInstance();
    // The choice is stored per level, 2 for hard and 1 for normal. It must be saved before the two
    // refreshes below, so that they can show the new mode.
    user->setUserMusicModel(curLevelId, widget->getTag() == kTagHard ? 2 : 1);
    updateLevelModel();
    updateLevelcompleteness();
}

// Tells whether some current task can be claimed and has not been completed yet; the first such
// task ends the search. This drives the red dot on the task button and runs from update each
// frame, so it should stay cheap.
bool GameMenuScene::isCompleteTasks() {
    DailyTasksMgr* tasks = DailyTasksMgr::getInstance();
    for (CurTask* task : tasks->getCurTasksVects()) {
        if (task && tasks->isCanGetTask(task->ID) && !task->isCompleted) return true;
    }
    return false;
}

// Brings the counters in line with the save after a money notification. An unchanged amount is
// skipped so that its number does not run for nothing.
void GameMenuScene::refreshMoney(eng::Ref* /*sender*/) {
    UserData* user = UserData::getInstance();
    const int diamonds = user->getUserDiamondNumber();
    if (diamonds != shownDiamonds) {
        const int old = shownDiamonds;
        // The new amount is recorded before the count-up starts. If 100 becomes 150 and then 180
        // while the number is still running, the second run goes from 150 to 180 and not from 100
        // again.
        shownDiamonds = diamonds;
        GameHelper::upNumbersTextAction(diamondText, old, diamonds, false, true, 10, 1.0f);
    }
    const int gold = user->getUserGoldNumber();
    if (gold != shownGold) {
        const int old = shownGold;
        shownGold = gold;
        GameHelper::upNumbersTextAction(goldText, old, gold, true, true, 10, 1.0f);
    }
    // Tickets are written directly, without a comparison or a count-up.
    if (ticketText) ticketText->setString(formatString("%d", user->getUserTicketNumber()));
}

// The common way back from a popup, reached through the callback given by openScreen or through
// the kNotificationBackMenu observer. It undoes what the presses changed: the shop flag, the
// closed input and the disabled money counters.
void GameMenuScene::backMenuLayer(eng::Ref* /*sender*/) {
    isShopOpen = false;
    isCanTouch = true;
    setMoneyButtonsEnabled(true);
}

void GameMenuScene::news(eng::Ref* /*sender*/) {
    if (eng::Node* dot = GameHelper::getChild(this, "s_tkRedDot")) dot->setVisible(true);
}

// The counterpart of the pauseAll made when the community button opens its page.
void GameMenuScene::ktplayBackMenu(eng::Ref* /*sender*/) { SoundMgr::getInstance()->resumeAll(); }

void GameMenuScene::updateTime(float /*dt*/) { showVideoTime(); }

// Shows the gift title while gifts remain, and otherwise a countdown. It runs once a second from
// updateTime and once directly from init.
void GameMenuScene::showVideoTime() {
    if (!videoButton) return;
    if (UserData::getInstance()->getFreeGiftTimes() > 0) {
        videoButton->setTitleText(TextMgr::VALUE("TID_HOME_BTN_GIFT"));
        return;
    }
    // At midnight itself the full day left reads 00:00:00: the gifts renew with the next menu.
    const int left = GameHelper::nowTimeTo24Difference() % 86400;
    // Hours, minutes and seconds are cut from the one number: 3725 seconds left gives 1, then 125
    // / 60 = 2, then 5, shown as 01:02:05.
    videoButton->setTitleText(formatString("%02d:%02d:%02d", left / 3600, left % 3600 / 60, left % 60));
}

void GameMenuScene::refreshHeart(float /*dt*/) {
    UserData* user = UserData::getInstance();
    // Restoring comes first, so that the text below shows hearts regained since the last call.
    user->restoreHeart();
    if (auto* text = dynamic_cast<eng::ui::Text*>(GameHelper::getChild(this, "T_heart"))) {
        text->setString(formatString("%d / %d", user->getHeart(), user->getMaxHeart()));
    }
}

// Has the same effect as setMoneyButtonsEnabled(false), and backMenuLayer reverses it in the same
// way. Keep the two in step when another money widget is added.
void GameMenuScene::addLayerToMenu() {
    if (goldAdd) goldAdd->setVisible(false);
    if (diamondAdd) diamondAdd->setVisible(false);
    if (coinButton) coinButton->setTouchEnabled(false);
    if (diamondButton) diamondButton->setTouchEnabled(false);
}

void GameMenuScene::addOtherUI() {
    // The follow gift is tried when RateUI::show returns false, so one call does not put both
    // popups over the menu.
    if (!RateUI::show(this, GameHelper::kPopupZOrder)) FollowWechatGiftUI::show(this, GameHelper::kPopupZOrder);
}

// Runs down the time in which a second Back press quits; it can end slightly below zero, so it is
// tested with > 0 and not against 0. The task dot is recomputed each frame and needs no
// notification, while the lottery dot is kept hidden.
void GameMenuScene::update(float dt) {
    if (exitConfirmTime > 0) exitConfirmTime -= dt;
    if (lotteryRedDot) lotteryRedDot->setVisible(false);
    if (taskRedDot) taskRedDot->setVisible(isCompleteTasks());
}

void GameMenuScene::showExitConfirm() {
    // The time starts even when the caption's picture could not be loaded, so a second Back press
    // can still quit.
    exitConfirmTime = kExitConfirmSeconds;
    if (!exitFrame) return;
    const float x = exitFrame->getPositionX();
    const float h = exitFrame->getContentSize().height;
    // Stops a caption that is still moving, so that two sequences don't pull it in different
    // directions. The new one takes 1.5 seconds: half a second up, half a second of rest and half
    // a second down.
    exitFrame->stopAllActions();
    exitFrame->runAction(eng::Sequence::create(eng::EaseBackInOut::create(eng::MoveTo::create(0.5f, {x, h})),
                                               eng::DelayTime::create(0.5f),
                                               eng::EaseBackInOut::create(eng::MoveTo::create(0.5f, {x, -h}))));
}

// Back has three outcomes. With nothing open over the menu it asks to quit, and quits on a second
// press in time; with the unlock dialog open it closes that dialog; with a popup tagged
// kTagOwnBack or an open message box, and no dialog, it does nothing here. Panels opened without
// that tag are covered by the isCanTouch check, since the press that opened them closed the input.
void GameMenuScene::onKeyReleased(eng::EventKeyboard::KeyCode code, eng::Event* /*event*/) {
    if (code != eng::EventKeyboard::KeyCode::KEY_BACK) return;
    const bool ownBack = getChildByTag(kTagOwnBack) != nullptr;
    eng::Node* dialog = getChildByTag(kTagUnlockDialog);
    if (!ownBack && !dialog && !UserData::getInstance()->isMessageBoxOpen) {
        // The exit asks only while the menu takes input.
        if (!isCanTouch) return;
        // Still above zero means that the exit question was asked less than kExitConfirmSeconds
        // ago, so this press is the answer.
        if (exitConfirmTime > 0) {
            __Platform::end();
            eng::Director::getInstance()->end();
        } else {
            showExitConfirm();
        }
    } else if (dialog) {
        GameHelper::playButtonEffect();
        dialog->removeFromParentAndCleanup(true);
        // The dialog is removed directly and not through its own buttons, so the input has to be
        // opened here, and the pending free run is dropped with it.
        isCanTouch = true;
        isFreeRunPending = false;
    }
}

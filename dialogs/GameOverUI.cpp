// The results screen: its reckoning, grant paths, panels and the record of the run.
#include "dialogs/GameOverUI.h"

#include <algorithm>

#include "BuildSettings.h"
#include "chartmode/MusicClassifyMgr.h"
#include "core/data/FormatString.h"
#include "core/media/GameGirlAnimation.h"
#include "core/media/SoundMgr.h"
#include "core/platform/JavaBridge.h"
#include "core/save/UserData.h"
#include "core/services/AdsMgr.h"
#include "core/services/LBMgr.h"
#include "core/services/UmengConfigMgr.h"
#include "core/tables/CollectionTables.h"
#include "core/tables/TextMgr.h"
#include "core/ui/EventNames.h"
#include "core/ui/AddMade.h"
#include "core/ui/GameHelper.h"
#include "core/ui/PlayLayerControl.h"
#include "core/ui/SceneTags.h"
#include "dialogs/GameOverReckoning.h"
#include "dialogs/GamePlayerPet.h"
#include "dialogs/MessageBoxUI.h"
#include "dialogs/RunScreenCommon.h"
#include "economy/DailyTasksMgr.h"
#include "economy/DailyTasksUI.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/nodes/Transition.h"
#include "engine/spine/SkeletonAnimation.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "run/GameLoadingScene.h"

namespace {

constexpr int kChartMode = 2;
constexpr int kHardModel = 2;
constexpr int kDoubleGoldMode = 10;
constexpr int kDialogZ = 10;
constexpr int kPopupZ = 100;
constexpr float kLeaveFade = 1.0f;
constexpr int kShareReward = 200;
constexpr const char* kFont = "res/fonts/font3.ttf";
constexpr const char* kNewRecordSound = "effect/New_Record.mp3";


// The panel's image, found under its parent; the tasks panel has none.
const char* panelImage(int tag) {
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

GameOverUI* GameOverUI::create(LevelData level) { return eng::createAutoreleased<GameOverUI>(std::move(level)); }

GameOverUI* GameOverUI::create(std::vector<std::vector<MAPS_INFO>> maps, std::vector<std::vector<NOTE_INFO>> notes) {
    return create(LevelData{std::move(maps), std::move(notes)});
}

GameOverUI::~GameOverUI() { eng::NotificationCenter::getInstance()->removeAllObservers(this); }

bool GameOverUI::init(LevelData level) {
    if (!RunLayer::init(std::move(level))) return false;
    UserData* data = UserData::getInstance();
    musicIndex = data->getUserMusicID();
    // A chart run is recorded against the first entry of the level order.
    if (data->playMode == kChartMode) {
        musicIndex = 0;
        data->setIsFreeMusicRuning(false);
    }
    listenForBackKey([this] { return onBackKey(); });
    sceneNode = GameHelper::createCsb(kSceneFile);
    if (sceneNode) {
        addChild(sceneNode);
        rootNode = GameHelper::getChild(sceneNode, "root");
        run_screen::layOutRoots(sceneNode);
        if (rootNode) rootSize = rootNode->getContentSize();
        if (eng::ActionTimeline* in = GameHelper::createActionTimeline(kSceneFile, "in", false)) {
            in->setFrameEventCallFunc([this](eng::Frame* frame) { inOverCallBack(frame); });
            sceneNode->runAction(in);
        }
    }
    if (!sceneNode || !rootNode) {
        // Without the scene file there is no grant point: decide at once so the gold is not lost.
        eng::log("GameOverUI: \"%s\" has no \"root\"; the gold is decided without the screen", kSceneFile);
    }
    auto* centre = eng::NotificationCenter::getInstance();
    centre->addObserver(this, [this](eng::Ref*) { backOverLayer(); }, kNotificationBackMenu);
    centre->addObserver(this, [this](eng::Ref*) { messageCancel(); }, kNotificationMessageCancel);
    centre->addObserver(this, [this](eng::Ref*) { sharedSuccessful(); }, kNotificationShareSuccessful);
    if (data->playMode == kChartMode && !MusicClassifyMgr::getInstance()->isSongLoved(data->librarySongId)) {
        scheduleOnce([this](float) { showFreeGameTips(1); }, kFavouriteDelay, "showFreeGameTips");
    }
    return true;
}

eng::Node* GameOverUI::child(const std::string& name) const {
    return sceneNode ? GameHelper::getChild(sceneNode, name) : nullptr;
}

int GameOverUI::getLevelId() const { return GameHelper::getLevelIdAt(musicIndex); }

void GameOverUI::taskArchive() {
    UserData* data = UserData::getInstance();
    const int role = data->getUserRoleID();
    const int level = getLevelId();
    const RunTally& run = tally();
    const std::pair<const char*, int> counters[] = {
        {"complete", run.completeCount}, {"perfect", run.perfectCount}, {"good", run.coolCount},
        {"jump", run.jumpCount},         {"glide", run.glideCount},     {"flight", run.flightCount},
    };
    for (const auto& [name, n] : counters) data->setRoleLevelDate(role, level, name, n);
    for (const auto& [name, n] : counters) data->setLevelDate(level, name, n);
    const int model = data->getUserMusicModel(level);
    int completion = run.progressPercent;
    if (model == kHardModel) {
        const int stored = data->getLevelDate(level, "Completeness");
        data->setLevelDate(level, "Completeness", run.progressPercent);
        completion = std::max(run.progressPercent, stored);
    }
    data->setMusicCompletionOrModel(level, model, completion, true);
    data->record();
}

// ---- Entering the scene -----------------------------------------------------------------------

void GameOverUI::onEnter() {
    RunLayer::onEnter();
    if (entered) return;
    entered = true;
    initUI();
    if (!rootNode) inOverCallBack(nullptr);
}

void GameOverUI::initUI() {
    UserData* data = UserData::getInstance();
    const int level = getLevelId();
    const int model = data->getUserMusicModel(level);
    const RunTally& run = tally();
    runGold = reckoning::runGold(run, data->getLevelIsReceive(level), model);
    isDoubleGoldPending = reckoning::drawsDoubleGoldOffer(eng::Random::nextInt(), run.progressPercent);
    score = reckoning::score(run);
    gradeFrame = reckoning::gradeFrame(reckoning::gradePercent(run, this->level().noteTotal));
    bindPanels();
    if (auto* grade = dynamic_cast<eng::Sprite*>(child("score_value_sss"))) grade->setSpriteFrame(gradeFrame);
    isFinishTasks();
    setText();
    checkBestScore();
    setUpRecording(__Platform::getIsAvailable());
    scheduleOnce([this](float) { scheduleUpdate(); }, kRippleStartDelay, "startRipples");
    auto* centre = eng::NotificationCenter::getInstance();
    centre->addObserver(this, [this](eng::Ref*) { news(); }, kNotificationKtHasNewCallback);
    centre->addObserver(this, [this](eng::Ref*) { doVideoCompleted(); }, kNotificationVideoCompleted);
    centre->addObserver(this, [this](eng::Ref*) { coinFlyOver(); }, kNotificationCoinFlyOver);
}

void GameOverUI::news() {
    if (eng::Node* dot = child("kt_red")) dot->setVisible(true);
}

// ---- Ripples and the recording button ---------------------------------------------------------

void GameOverUI::update(float) {
    if (!isRecordAvailable || !rootNode) return;
    if (++frameCounter < kRippleFrames) return;
    frameCounter = 0;
    if (rippleMissing) return;
    eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(kRippleFrame);
    if (!frame) {
        // Once: the frame does not come back while the screen lives.
        eng::log("GameOverUI: no sprite frame \"%s\"; the ripples are left out", kRippleFrame);
        rippleMissing = true;
        return;
    }
    eng::Sprite* ripple = eng::Sprite::createWithSpriteFrame(frame);
    ripple->setPosition(eng::Vec2(rootSize.width * 0.574f, rootSize.height * 0.68f));
    ripple->setScale(0.0f);
    ripple->setRotation(45.0f);
    rootNode->addChild(ripple, 0);
    ripple->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::FadeOut::create(kRippleSeconds), eng::ScaleTo::create(kRippleSeconds, 2.0f)),
        eng::RemoveSelf::create()));
}

void GameOverUI::stopRipples() { isRecordAvailable = false; }

void GameOverUI::setUpRecording(bool available) {
    eng::Node* rec = child("rec");
    if (rec) {
        rec->setLocalZOrder(kDialogZ);
        rec->setVisible(false);
    }
    auto* recBg = dynamic_cast<eng::ui::Widget*>(child("recBg"));
    if (recBg) {
        recBg->setTouchEnabled(false);
        recBg->setVisible(false);
        if (auto* cover = dynamic_cast<eng::Sprite*>(GameHelper::getChild(recBg, "levelCover"))) {
            // A level without a collection row keeps the scene file's cover.
            if (const auto* row = LevelCollectionMsg::getInstance()->getLevelCollectionInfo(getLevelId())) {
                cover->setSpriteFrame(row->LevelImage + ".png");
            }
        }
    }
    isRecordAvailable = available;
    if (!available) return;
    UserData* data = UserData::getInstance();
    auto* recButton = dynamic_cast<eng::ui::ImageView*>(rec);
    if (recButton) {
        recButton->setVisible(true);
        recButton->setTouchEnabled(true);
        recButton->addTouchEventListener([this](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            if (type == eng::ui::Widget::TouchEventType::ENDED) recordButtonReleased();
        });
    } else if (rec) {
        eng::log("GameOverUI: \"rec\" in \"%s\" is not an image widget; it takes no touch", kSceneFile);
    }
    if (recBg) {
        recBg->addTouchEventListener([this](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            if (type != eng::ui::Widget::TouchEventType::ENDED) return;
            if (acceptsInput() && UserData::getInstance()->getIsRec()) __Platform::displayRecordingContent();
        });
    }
    if (!data->getIsRec()) return;
    if (__Platform::getIsRecording()) {
        if (recButton) recButton->loadTexture("rec_02.png", eng::ui::Widget::TextureResType::PLIST);
    } else {
        if (recButton) recButton->loadTexture("rec_01.png", eng::ui::Widget::TextureResType::PLIST);
        data->setIsRec(false);
    }
}

void GameOverUI::recordButtonReleased() {
    if (!acceptsInput()) return;
    GameHelper::playButtonEffect();
    UserData* data = UserData::getInstance();
    auto* recButton = dynamic_cast<eng::ui::ImageView*>(child("rec"));
    if (data->getIsRec()) {
        data->setIsRec(false);
        GameHelper::addTipUI(TextMgr::VALUE("TID_REC_OFF"), 30, this, false);
        if (recButton) recButton->loadTexture("rec_01.png", eng::ui::Widget::TextureResType::PLIST);
    } else {
        __Platform::inquirePermission();
        data->setIsRec(true);
        GameHelper::addTipUI(TextMgr::VALUE("TID_REC_ON"), 30, this, false);
        if (recButton) recButton->loadTexture("rec_02.png", eng::ui::Widget::TextureResType::PLIST);
    }
}

void GameOverUI::coinFlyOver() {
    UserData* data = UserData::getInstance();
    if (!data->getIsRec() || !__Platform::getIsRecording()) return;
    scheduleOnce([this](float) { inCoinFlyUi(); }, kReplayButtonDelay, "inCoinFlyUi");
}

void GameOverUI::inCoinFlyUi() {
    auto* recBg = dynamic_cast<eng::ui::Widget*>(child("recBg"));
    if (!recBg) return;
    recBg->setTouchEnabled(true);
    recBg->setVisible(true);
    recBg->setScale(0.6f);
    recBg->runAction(eng::EaseElasticOut::create(eng::ScaleTo::create(0.5f, 1.0f), 0.3f));
}

void GameOverUI::bindPanels() {
    const std::pair<const char*, int> panels[] = {{"homePanel", kTagHome},     {"sharePanel", kTagShare},
                                                  {"restartPanel", kTagRestart}, {"TovaskAdsPanle", kTagTasks},
                                                  {"rankPanel", kTagRank},     {"KTPanel", kTagCommunity}};
    for (const auto& [name, tag] : panels) {
        auto* panel = dynamic_cast<eng::ui::Widget*>(child(name));
        if (!panel) {
            eng::log("GameOverUI: \"%s\" has no panel \"%s\"", kSceneFile, name);
            continue;
        }
        panel->setTouchEnabled(true);
        panel->setTag(tag);
        panel->addTouchEventListener(
            [this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) { buttonCallBack(sender, type); });
    }
    // The rank panel is out of this design.
    for (const char* name : {"rankPanel", "over_rank"}) {
        if (eng::Node* node = child(name)) node->setVisible(false);
    }
}

void GameOverUI::setText() {
    UserData* data = UserData::getInstance();
    const RunTally& run = tally();
    const int level = getLevelId();
    if (auto* progress = dynamic_cast<eng::ui::Text*>(child("t_speed_progress"))) {
        progress->setFontName(kFont);
        progress->setString(formatString("%d%%", run.progressPercent));
    }
    if (auto* cost = dynamic_cast<eng::ui::Text*>(child("t_cost"))) {
        cost->setFontName(kFont);
        cost->setString(formatString("%d", score));
    }
    if (auto* gold = dynamic_cast<eng::ui::Text*>(child("t_gold_number"))) {
        gold->setString(formatString("%d", reckoning::baseGold(run)));
        goldTextSize = gold->getContentSize();
        gold->setString("0");
        eng::Node* coinParent = child("CoinParent");
        eng::Node* coin = child("CoinSprite");
        if (coinParent && coin) {
            const float width =
                std::max(goldTextSize.width + coin->getContentSize().width + 50 + 15 + 60, 180.0f);
            coinParent->setContentSize(eng::Size(width, coinParent->getContentSize().height));
            gold->setPositionX(width - 50);
            coin->setPositionY(goldTextSize.height * 0.5f);
        }
    }
    if (eng::Node* x3 = child("X3Text")) x3->setVisible(false);
    run_screen::showTitle(sceneNode, run_screen::runTitle(level, "GameOverUI"));
    if (auto* model = dynamic_cast<eng::ui::Text*>(child("t_gameModel"))) {
        model->setString(GameHelper::getModelString(data->getUserMusicModel(level)));
        model->setVisible(false);
    }
    if (auto* girl = dynamic_cast<eng::Sprite*>(child("s_girl"))) {
        girl->setTexture(formatString("gaming/girl/girl_%d.png", data->getUserRoleID()));
    }
    if (eng::Node* badge = child("over_new_record")) badge->setVisible(false);
    if (auto* share = dynamic_cast<eng::ui::Text*>(child("t_share"))) {
        share->setString(TextMgr::VALUE("TID_SHARE_REWARDS"));
        if (!GameHelper::isChinese()) {
            share->setFontName(kFont);
            share->setFontSize(12);
        }
    }
    if (eng::Node* badge = child("overShare")) badge->setVisible(data->getUserShareTimes() > 0);
}

void GameOverUI::checkBestScore() {
    UserData* data = UserData::getInstance();
    const int level = getLevelId();
    if (data->getSongHighSocore(level) < score) {
        SoundMgr::getInstance()->playEffect(kNewRecordSound, false);
        LBMgr::getInstance()->reportScore(score, level);
        if (eng::Node* badge = child("over_new_record")) {
            badge->setVisible(true);
            badge->setOpacity(0);
            badge->runAction(eng::FadeIn::create(0.8f));
        }
        if (eng::Node* dot = child("rank_red")) dot->setVisible(true);
        data->setSongHighSocore(level, score);
    }
    if (auto* best = dynamic_cast<eng::ui::Text*>(child("t_best"))) {
        best->setString(formatString("BEST:%d", data->getSongHighSocore(level)));
    }
}

// ---- The grant point and the grant paths ------------------------------------------------------

void GameOverUI::inOverCallBack(eng::Frame* frame) {
    if (frame && !isEvent(frame, "InOverCallBack")) return;
    if (goldDecided) return;
    UserData* data = UserData::getInstance();
    const int role = data->getUserRoleID();
    run_screen::placeRole(dynamic_cast<eng::Sprite*>(child("s_girl")), role);
    goldDecided = true;
    const int level = getLevelId();
    const bool rewardTaken = data->getLevelIsReceive(level);
    switch (reckoning::goldPath(tally(), rewardTaken, data->getUserMusicModel(level), isDoubleGoldPending,
                                AdsMgr::getInstance()->isVideoReady(), runGold)) {
        case reckoning::GoldPath::None: isDoubleGoldPending = false; break;
        case reckoning::GoldPath::AtOnce:
            isDoubleGoldPending = true;
            payPendingOnce();
            break;
        case reckoning::GoldPath::DoubleOffer: goldDouble(); break;
        case reckoning::GoldPath::FinishReward:
            isDoubleGoldPending = false;
            showFinishLevelRewards();
            break;
    }
}

void GameOverUI::grantGold(int amount) {
    UserData* data = UserData::getInstance();
    data->setUserGoldNumber(data->getUserGoldNumber() + amount);
    countUpGold(amount);
    playCoinBurst();
}

void GameOverUI::countUpGold(int amount) {
    if (auto* gold = dynamic_cast<eng::ui::Text*>(child("t_gold_number"))) {
        GameHelper::upNumbersTextAction(gold, 0, amount, true, true, 10, 1.0f);
    }
}

void GameOverUI::playCoinBurst() {
    eng::Node* gold = child("t_gold_number");
    if (!gold) return;
    eng::ParticleSystemQuad* burst = eng::ParticleSystemQuad::create(kCoinBurstFile);
    if (!burst) return;  // the particle system logs the missing file
    burst->setAutoRemoveOnFinish(true);
    burst->setPositionType(eng::ParticleSystem::PositionType::GROUPED);
    burst->setPosition(eng::Vec2(goldTextSize.width * 0.5f, goldTextSize.height * 0.8f));
    gold->addChild(burst);
}

void GameOverUI::payPendingOnce() {
    if (!isDoubleGoldPending) return;
    isDoubleGoldPending = false;
    grantGold(runGold);
}

void GameOverUI::backOverLayer() {
    // Only a close after the decision counts, and never in the middle of a reward animation.
    if (!goldDecided || rewardAnimating) return;
    payPendingOnce();
    isCanTouch = true;
}

void GameOverUI::messageCancel() {
    if (!goldDecided || rewardAnimating) return;
    payPendingOnce();
}

void GameOverUI::goldDouble() {
    setTouch(isCanTouch, false, true, kDoubleGoldLock);
    if (MessageBoxUI* box = MessageBoxUI::create(kDoubleGoldMode, 2 * runGold, 0, false, false, "")) {
        addChild(box, kDialogZ);
    } else {
        eng::log("GameOverUI: the double-gold box cannot be made; the gold is granted at once");
        payPendingOnce();
    }
}

void GameOverUI::doVideoCompleted() {
    if (isLoveVideoPending) {
        loveVideoCompleted();
        return;
    }
    if (!isDoubleGoldPending || !goldDecided || rewardAnimating) return;
    isCanTouch = false;
    isDoubleGoldPending = false;
    showRewardsAction("X2", 2 * runGold);
}

void GameOverUI::showFinishLevelRewards() {
    isCanTouch = false;
    UserData* data = UserData::getInstance();
    const int level = getLevelId();
    eng::Node* popup = GameHelper::createCsbNode(MessageBoxUI::kSceneFile, "", false);
    data->setLevelIsReceive(level, true);
    if (!popup) {
        eng::log("GameOverUI: the finish popup cannot be made; its reward is paid at once");
        showRewardsAction("X3", runGold);
        return;
    }
    popup->setTag(kTagFinishPopup);
    addChild(popup, kPopupZ);
    eng::Node* root = GameHelper::getChild(popup, "root");
    auto text = [&](const char* name) { return dynamic_cast<eng::ui::Text*>(root ? GameHelper::getChild(root, name) : nullptr); };
    auto button = [&](const char* name) { return dynamic_cast<eng::ui::Button*>(root ? GameHelper::getChild(root, name) : nullptr); };
    if (auto* title = text("t_title")) title->setString(TextMgr::VALUE("TID_MESSAGE_FINISHLEVEL_TIPS"));
    if (auto* describe = text("t_describe")) {
        describe->setString(formatString(TextMgr::VALUE("TID_MESSAGE_FINISHLEVEL_TITLE"), GameHelper::getLevelName(level), runGold));
    }
    for (const char* name : {"b_back", "CloseBTBg", "b_define", "b_cancel"}) {
        if (eng::Node* node = root ? GameHelper::getChild(root, name) : nullptr) node->setVisible(false);
    }
    bool acted = false;
    if (auto* ok = button("b_defineCenter")) {
        ok->setVisible(true);
        ok->setTitleText(TextMgr::VALUE("TID_MESSAGE_FINISHLEVEL_BUTTON"));
        ok->addTouchEventListener([this, popup, acted](eng::Ref*, eng::ui::Widget::TouchEventType type) mutable {
            if (type != eng::ui::Widget::TouchEventType::ENDED || acted) return;
            acted = true;
            GameHelper::playButtonEffect();
            showRewardsAction("X3", runGold);
            popup->removeFromParent();
        });
    } else {
        eng::log("GameOverUI: the finish popup has no \"b_defineCenter\"; its reward is paid at once");
        popup->removeFromParent();
        showRewardsAction("X3", runGold);
    }
}

void GameOverUI::showRewardsAction(const std::string& label, int amount) {
    rewardAnimating = true;
    isCanTouch = false;
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    eng::LayerColor* black = eng::LayerColor::create(eng::Color4B(0, 0, 0, 150), visible.width, visible.height);
    addChild(black, kPopupZ);
    eng::Sprite* coins = eng::Sprite::createWithSpriteFrameName("buy_gold_1.png");
    if (!coins) coins = eng::Sprite::create();
    coins->setPosition(eng::Vec2(visible.width * 0.5f, visible.height * 0.5f));
    coins->setAnchorPoint(eng::Vec2(1.0f, 0.5f));
    coins->setScale(4.0f);
    coins->setOpacity(0);
    coins->setCascadeOpacityEnabled(true);
    addChild(coins, kPopupZ + 1);
    eng::ui::Text* text = eng::ui::Text::create(label, kFont, 48);
    text->setAnchorPoint(eng::Vec2(0.0f, 0.5f));
    const eng::Size size = coins->getContentSize();
    text->setPosition(eng::Vec2(size.width + 5, size.height * 0.5f));
    coins->addChild(text, kPopupZ + 1);
    coins->runAction(eng::Sequence::create(
        eng::DelayTime::create(0.8f),
        eng::Spawn::create(eng::ScaleTo::create(0.3f, 1.0f), eng::EaseOut::create(eng::FadeTo::create(0.3f, 255), 1.5f)),
        eng::CallFunc::create([] { SoundMgr::getInstance()->playEffect(kNewRecordSound, false); }),
        eng::EaseElasticOut::create(eng::ScaleTo::create(1.5f, 1.5f), 0.3f), eng::DelayTime::create(0.2f),
        eng::CallFunc::create([this, coins, black, amount] {
            coins->removeFromParent();
            black->removeFromParent();
            playCoinBurst();
            countUpGold(amount);
            UserData* data = UserData::getInstance();
            data->setUserGoldNumber(data->getUserGoldNumber() + amount);
            rewardAnimating = false;
            isCanTouch = true;
        })));
}

void GameOverUI::sharedSuccessful() {
    UserData* data = UserData::getInstance();
    if (data->getUserShareTimes() > 0) {
        data->setUserShareTimes(data->getUserShareTimes() - 1);
        data->setUserGoldNumber(data->getUserGoldNumber() + kShareReward);
        countUpGold(kShareReward);
    } else if (eng::Node* badge = child("overShare")) {
        badge->setVisible(false);
    }
}

// ---- Tasks ------------------------------------------------------------------------------------

void GameOverUI::isFinishTasks() {
    std::vector<LitleTaskObj> messages = DailyTasksMgr::getInstance()->newCompletLittleObjVects(getLevelId());
    if (messages.empty()) {
        showTovaskAds();
        return;
    }
    hasFinishedTasks = true;
    showTaskMessages(messages);
}

void GameOverUI::showTaskMessages(const std::vector<LitleTaskObj>& messages) {
    if (messages.empty()) return;
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/gaming/ui/taskImage.plist",
                                                                  "res/gaming/ui/taskImage.png");
    eng::Node* panel = child("over_tasks_advertising");
    auto* text = dynamic_cast<eng::ui::Text*>(child("t_ads_and_tasks"));
    if (!panel || !text) return;
    if (!GameHelper::isChinese()) text->setFontName(kFont);
    const std::string finished = TextMgr::VALUE("TID_DAILYTASK_FINISH");
    text->setString(messages.front().text + finished);
    eng::Sprite* icon = eng::Sprite::createWithSpriteFrameName(messages.front().icon);
    if (!icon) eng::log("GameOverUI: task icon \"%s\" is not in the sheet", messages.front().icon.c_str());
    addClipAdsSprite(icon);
    for (size_t i = 1; i < messages.size(); ++i) {
        const LitleTaskObj message = messages[i];
        panel->runAction(eng::Sequence::create(
            eng::DelayTime::create(static_cast<float>(i) * kTaskMessageSeconds),
            eng::EaseIn::create(eng::MoveBy::create(0.2f, eng::Vec2(550, 0)), 1.5f),
            eng::CallFunc::create([text, icon, message, finished] {
                text->setString(message.text + finished);
                if (icon) {
                    if (eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(message.icon)) {
                        icon->setSpriteFrame(frame);
                    }
                }
            }),
            eng::EaseIn::create(eng::MoveBy::create(0.2f, eng::Vec2(-550, 0)), 1.5f)));
    }
}

void GameOverUI::addClipAdsSprite(eng::Node* icon) {
    auto* mask = dynamic_cast<eng::Sprite*>(child("AdsMask"));
    if (eng::Node* round = child("AdsMaskRound")) {
        round->setLocalZOrder(kDialogZ);
        round->setVisible(true);
    }
    if (!mask) return;
    mask->setVisible(false);
    if (!icon || !mask->getParent()) return;
    const eng::Size iconSize = icon->getContentSize();
    const float side = std::min(iconSize.width, iconSize.height);
    // An icon without a frame has no size: it shows nothing rather than dividing by zero.
    if (side <= 0.0f) return;
    icon->setScale(mask->getContentSize().width / side);
    eng::Sprite* stencil = mask->getSpriteFrame() ? eng::Sprite::createWithSpriteFrame(mask->getSpriteFrame())
                                                  : eng::Sprite::create();
    eng::ClippingNode* clip = eng::ClippingNode::create(stencil);
    clip->setContentSize(mask->getContentSize());
    clip->setAlphaThreshold(0.1f);
    clip->setInverted(false);
    mask->getParent()->addChild(clip);
    const eng::Vec2 point = clip->convertToNodeSpace(mask->getParent()->convertToWorldSpace(mask->getPosition()));
    stencil->setPosition(point);
    icon->setPosition(point);
    clip->addChild(icon);
}

void GameOverUI::showTovaskAds() {
    if (auto* text = dynamic_cast<eng::ui::Text*>(child("t_ads_and_tasks"))) {
        text->setString(GameHelper::isChinese() ? build_settings::kPromotionLineCn : build_settings::kPromotionLineEn);
    }
}

// ---- Panels -----------------------------------------------------------------------------------

void GameOverUI::lockFor(float seconds) { setTouch(isCanTouch, false, true, seconds); }

void GameOverUI::buttonCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
    if (!acceptsInput()) return;
    auto* panel = dynamic_cast<eng::ui::Widget*>(sender);
    if (!panel) return;
    const int tag = panel->getTag();
    const char* imageName = panelImage(tag);
    eng::Node* image = imageName && panel->getParent() ? GameHelper::getChild(panel->getParent(), imageName) : nullptr;
    using Type = eng::ui::Widget::TouchEventType;
    if (type == Type::BEGAN || type == Type::MOVED) {
        panel->setOpacity(100);
        if (image) image->setOpacity(100);
        return;
    }
    panel->setOpacity(255);
    if (image) image->setOpacity(255);
    if (type != Type::ENDED) return;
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
    if (!frame || !isEvent(frame, "actionOver")) return;
    switch (lastButtonTag) {
        case kTagHome: goHome(); break;
        case kTagRestart: {
            UserData* data = UserData::getInstance();
            if (data->getIsFreeMusicRuning() || data->getIsFreeRoleRuning()) {
                showFreeGameTips(0);
            } else if (!leaving) {
                leaving = true;
                payPendingOnce();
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
    if (leaving) return;
    leaving = true;
    stopRipples();
    unscheduleUpdate();
    // A single amount still pending (a video accepted but not completed) is paid on the way out.
    payPendingOnce();
    eng::Director::getInstance()->replaceScene(
        eng::TransitionFade::create(kLeaveFade, GameLoadingScene::createScene(false, true)));
}

bool GameOverUI::onBackKey() {
    if (!acceptsInput() || UserData::getInstance()->isMessageBoxOpen) return false;
    if (eng::Node* tips = getChildByTag(kTagTipsDialog)) {
        GameHelper::playButtonEffect();
        tips->removeFromParent();
        return true;
    }
    isCanTouch = false;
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
    if (!UmengConfigMgr::getInstance()->isADEnabled()) return;
    eng::log("Share");
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return;
    eng::Node* layer = scene->getChildByTag(kPlayLayerTag);
    // Either play layer, found by a checked cast; without one the share goes without the role.
    PlayLayerControl* control = dynamic_cast<PlayLayerControl*>(layer);
    if (control) {
        control->setRoleVisible(true);
        if (tally().progressPercent >= 100) control->setRolePoint(eng::Vec2(rootSize.width * 0.5f, 142));
    }
    eng::Node* target = layer ? layer : static_cast<eng::Node*>(scene);
    run_screen::shareCapture(*this, target, [control] {
        if (control) control->setRoleVisible(false);
    });
}

// ---- The tips dialog and the favourite offer ---------------------------------------------------

void GameOverUI::showFreeGameTips(int mode) {
    if (getChildByTag(kTagTipsDialog)) return;
    eng::Node* dialog = GameHelper::createCsb(kTipsFile);
    if (!dialog) return;
    dialog->setTag(kTagTipsDialog);
    addChild(dialog);
    eng::Node* rootBg = GameHelper::getChild(dialog, "rootBg");
    if (rootBg && __Platform::isiPhoneX()) GameHelper::setScaleByScreenSize(rootBg);
    auto find = [rootBg](const char* name) { return rootBg ? GameHelper::getChild(rootBg, name) : nullptr; };
    auto* tips = dynamic_cast<eng::ui::Text*>(find("tips"));
    auto* title = dynamic_cast<eng::ui::Text*>(find("unlockTitle"));
    auto* picture = dynamic_cast<eng::Sprite*>(find("LevelImage"));
    auto* ok = dynamic_cast<eng::ui::Button*>(find("btn_ok"));
    auto* no = dynamic_cast<eng::ui::Button*>(find("btn_no"));
    UserData* data = UserData::getInstance();
    if (data->getIsFreeMusicRuning()) {
        if (tips) tips->setString(TextMgr::VALUE("TID_FREEPLAY_LEVEL_TIPS"));
        if (title) title->setString(TextMgr::VALUE("TID_FREEPLAY_LEVEL_TITLE"));
        const auto* row = LevelCollectionMsg::getInstance()->getLevelCollectionInfo(getLevelId());
        if (picture && row) picture->setSpriteFrame(row->LevelImage + ".png");
    } else {
        if (tips) tips->setString(TextMgr::VALUE("TID_FREEPLAY_ROLE_TIPS"));
        if (title) title->setString(TextMgr::VALUE("TID_FREEPLAY_ROLE_TITLE"));
        if (picture) {
            picture->setTexture(formatString("gaming/girl/girl_%d.png", data->getUserRoleID()));
            picture->setScale(0.25f);
        }
    }
    if (ok) {
        ok->setTitleText(TextMgr::VALUE("TID_MESSAGE_UNLOCK"));
        ok->setTag(mode);
    }
    if (no) no->setTitleText(TextMgr::VALUE("TID_MESSAGE_CANCEL_BUY"));
    if (mode == 1) {
        const bool cn = GameHelper::isChinese();
        if (tips) {
            tips->setString(cn ? "喜欢这个关卡吗？喜欢就收藏它吧~\n收藏后在首页收藏列表可随时玩哦~"
                               : "Want to add this level to your favorites?\n You can play in the favorites list.");
        }
        if (title) title->setString(cn ? "收藏关卡" : "Like Level");
        if (ok) {
            ok->setTitleText(cn ? "立即收藏" : "Add Now");
            if (eng::Sprite* icon = eng::Sprite::createWithSpriteFrameName("buy_button_free.png")) {
                icon->setPosition(eng::Vec2(icon->getContentSize().width * 0.5f + 6, ok->getContentSize().height * 0.5f));
                ok->addChild(icon);
            }
        }
    }
    if (ok) {
        ok->addTouchEventListener([this, dialog](eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
            if (type != eng::ui::Widget::TouchEventType::ENDED || !isCanTouch) return;
            if (static_cast<eng::ui::Widget*>(sender)->getTag() == 0) {
                isCanTouch = false;
                GameHelper::playButtonEffect();
                goHome();
            } else if (AdsMgr::getInstance()->showVideo()) {
                GameHelper::playButtonEffect();
                isLoveVideoPending = true;
                dialog->removeFromParent();
            } else {
                GameHelper::addTipUI(TextMgr::VALUE("TID_PURCHASE_HEART_NOVIDEO_TIPS"), 30, this, false);
            }
        });
    }
    if (no) {
        no->addTouchEventListener([dialog](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            if (type != eng::ui::Widget::TouchEventType::ENDED) return;
            GameHelper::playButtonEffect();
            dialog->removeFromParent();
        });
    }
}

void GameOverUI::loveVideoCompleted() {
    isLoveVideoPending = false;
    const int song = UserData::getInstance()->librarySongId;
    MusicClassifyMgr::getInstance()->setIsLoveByID(song, true, true);
    eng::Node* panel = GameHelper::createCsb(kDoneFile);
    if (!panel) return;
    panel->setContentSize(rootSize);
    panel->setTag(kTagFavouriteDone);
    eng::ui::Helper::doLayout(panel);
    addChild(panel, kPopupZ);
    eng::Node* image = GameHelper::getChild(panel, "ImageBg");
    auto find = [image](const char* name) { return image ? GameHelper::getChild(image, name) : nullptr; };
    for (const char* name : {"redPackage_9", "redPackage_9_0", "redPackage_9_0_0"}) {
        if (eng::Node* node = find(name)) node->setVisible(false);
    }
    const bool cn = GameHelper::isChinese();
    if (auto* text = dynamic_cast<eng::ui::Text*>(find("redPackageText"))) {
        text->setString(cn ? "该关卡已收藏\n您可以到游戏首页[关卡收藏]中随时游玩."
                           : "This level has been favorited.\nYou can play it anytime in the favorite list.");
        text->setPositionY(image->getContentSize().height * 0.5f);
    }
    if (auto* receive = dynamic_cast<eng::ui::Button*>(find("ReceiveBT"))) {
        receive->setTitleText(cn ? "确定" : "OK");
        receive->addTouchEventListener([panel](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            if (type != eng::ui::Widget::TouchEventType::ENDED) return;
            GameHelper::playButtonEffect();
            panel->removeFromParent();
        });
    }
    SoundMgr::getInstance()->playEffect(kNewRecordSound, false);
}

// The results screen: set-up, the record of the run, entering the scene, its texts and best
// score. The gold is in GameOverUIGold.cpp, the panels and the way out in GameOverUIPanels.cpp
// and GameOverUIRestart.cpp, the task messages in GameOverUITasks.cpp, the ripples and the
// recording button in GameOverUIRecording.cpp, the tips dialog and the favourite offer in
// GameOverUIFavourite.cpp.
#include "dialogs/GameOverUI.h"

#include <algorithm>

#include "chartmode/MusicClassifyMgr.h"
#include "core/data/FormatString.h"
#include "core/media/SoundMgr.h"
#include "core/platform/JavaBridge.h"
#include "core/save/UserData.h"
#include "core/services/LBMgr.h"
#include "core/tables/TextMgr.h"
#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "dialogs/GameOverReckoning.h"
#include "dialogs/RunScreenCommon.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/ui/Text.h"

namespace {

// Equal numbers for different things: kChartMode is compared with the play mode, kHardModel with
// the music model stored for the level.
constexpr int kChartMode = 2;
constexpr int kHardModel = 2;

}  // namespace

GameOverUI* GameOverUI::create(LevelData level) { return eng::createAutoreleased<GameOverUI>(std::move(level)); }

GameOverUI* GameOverUI::create(std::vector<std::vector<MAPS_INFO>> maps, std::vector<std::vector<NOTE_INFO>> notes) {
    return create(LevelData{std::move(maps), std::move(notes)});
}

// The observers added in init() and initUI() capture `this` and have to go before the object does.
GameOverUI::~GameOverUI() { eng::NotificationCenter::getInstance()->removeAllObservers(this); }

bool GameOverUI::init(LevelData level) {
    if (!RunLayer::init(std::move(level))) return false;
    UserData* data = UserData::getInstance();
    // Has to be settled before anything calls getLevelId(), which derives the level from this
    // index on each call.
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
        // Read after layOutRoots(), so that it holds the size the layout left.
        if (rootNode) rootSize = rootNode->getContentSize();
        if (eng::ActionTimeline* in = GameHelper::createActionTimeline(kSceneFile, "in", false)) {
            // Set before the timeline runs, so that no frame event can pass unheard. The event is
            // what starts the granting of the gold.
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
    // Only a chart run of a song not yet loved gets the favourite offer, once, after
    // kFavouriteDelay.
    if (data->playMode == kChartMode && !MusicClassifyMgr::getInstance()->isSongLoved(data->librarySongId)) {
        scheduleOnce([this](float) { showFreeGameTips(1); }, kFavouriteDelay, "showFreeGameTips");
    }
    return true;
}

// Null both for a missing scene file and for a missing node, so callers need a single test and a
// scene without some node still works.
eng::Node* GameOverUI::child(const std::string& name) const {
    return sceneNode ? GameHelper::getChild(sceneNode, name) : nullptr;
}

int GameOverUI::getLevelId() const { return GameHelper::getLevelIdAt(musicIndex); }

// Writes the run into the save data: six counters under role and level, the same six under the
// level alone, then the completion. record() comes last so that it covers all of these values.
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
        // The earlier value has to be read before the next line writes this run's. With 80 stored
        // and a run of 60, 60 is handed to "Completeness" while 80 goes on to
        // setMusicCompletionOrModel().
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
    // A node can enter a scene more than once. A second initUI() would draw the offer anew and add
    // its observers twice.
    if (entered) return;
    entered = true;
    initUI();
    // Stands in for the animation's grant point when there is no root. It must follow initUI(),
    // which sets runGold and offerDrawn, and the callback must accept a null frame.
    if (!rootNode) inOverCallBack(nullptr);
}

// Fixes the run's results first and shows them afterwards: setText() prints `score`, and
// checkBestScore() compares it and reveals a badge that setText() hides, so this order matters.
// For example, 40 perfect and 20 cool give a score of 5200 and a base of 100 gold.
void GameOverUI::initUI() {
    UserData* data = UserData::getInstance();
    const int level = getLevelId();
    const int model = data->getUserMusicModel(level);
    const RunTally& run = tally();
    runGold = reckoning::runGold(run, data->getLevelIsReceive(level), model);
    // Drawn once and kept, so the later choice of the gold path rests on the same draw.
    offerDrawn = reckoning::drawsDoubleGoldOffer(eng::Random::nextInt(), run.progressPercent);
    score = reckoning::score(run);
    gradeFrame = reckoning::gradeFrame(reckoning::gradePercent(run, this->level().noteTotal));
    bindPanels();
    // The node is named after the best grade but shows whichever frame was worked out above.
    if (auto* grade = dynamic_cast<eng::Sprite*>(child("score_value_sss"))) grade->setSpriteFrame(gradeFrame);
    isFinishTasks();
    setText();
    checkBestScore();
    setUpRecording(__Platform::getIsAvailable());
    // The per-frame update begins only after this delay.
    scheduleOnce([this](float) { scheduleUpdate(); }, kRippleStartDelay, "startRipples");
    auto* centre = eng::NotificationCenter::getInstance();
    centre->addObserver(this, [this](eng::Ref*) { news(); }, kNotificationKtHasNewCallback);
    centre->addObserver(this, [this](eng::Ref*) { doVideoCompleted(); }, kNotificationVideoCompleted);
    // CoinFlyUI posts this as its pieces set off, not when they land, and also when it has no
    // pieces.
    centre->addObserver(this, [this](eng::Ref*) { coinFlyOver(); }, kNotificationCoinFlyOver);
}

void GameOverUI::news() {
    if (eng::Node* dot = child("kt_red")) dot->setVisible(true);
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
        // The base amount is put in only to measure its size, then replaced by "0". The panel is
        // thus wide enough for that number before it is shown.
        gold->setString(formatString("%d", reckoning::baseGold(run)));
        goldTextSize = gold->getContentSize();
        gold->setString("0");
        eng::Node* coinParent = child("CoinParent");
        eng::Node* coin = child("CoinSprite");
        if (coinParent && coin) {
            // A text 60 wide and a coin 40 wide give 60 + 40 + 125 = 225, which puts the text at x
            // 175. Widths of 10 and 40 give 175 and are raised to 180.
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
        // In Chinese the label keeps the font and size from the scene file.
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
    // Strictly less, so repeating the best score brings no sound, report or badge.
    if (data->getSongHighSocore(level) < score) {
        SoundMgr::getInstance()->playEffect(kNewRecordSound, false);
        LBMgr::getInstance()->reportScore(score, level);
        if (eng::Node* badge = child("over_new_record")) {
            // Made visible but fully transparent first, so that the fade starts from nothing.
            badge->setVisible(true);
            badge->setOpacity(0);
            badge->runAction(eng::FadeIn::create(0.8f));
        }
        if (eng::Node* dot = child("rank_red")) dot->setVisible(true);
        // Outside the badge's test, so the record is kept even when the scene lacks the badge, and
        // before the text below, which reads it back and so shows the new best.
        data->setSongHighSocore(level, score);
    }
    if (auto* best = dynamic_cast<eng::ui::Text*>(child("t_best"))) {
        best->setString(formatString("BEST:%d", data->getSongHighSocore(level)));
    }
}

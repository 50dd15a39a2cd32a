// GameMapsLayer: creation, the HUD, the delayed start, the frame step, taps, the note callback,
// the pause and the buttons.
#include "run/GameMapsLayer.h"

#include <algorithm>
#include <memory>

#include "core/data/FormatString.h"
#include "core/media/SoundMgr.h"
#include "core/platform/JavaBridge.h"
#include "core/save/SettingKeys.h"
#include "core/save/UserData.h"
#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "core/ui/SceneTags.h"
#include "dialogs/StopUI.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/MotionStreak.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "run/GameMusicNote.h"
#include "run/GameRole.h"
#include "run/MapObj.h"
#include "run/NoteObj.h"
#include "run/RunEffects.h"

namespace {

// While the "isTutorial" setting is still false, loadMapLayerUI puts this level in place of the
// one the player chose. It gets its own backdrop, no pause and no automatic start.
constexpr int kTutorialLevel = 0;
constexpr int kBucketBeats = 200;
constexpr float kStartDelay = 2.0f;
constexpr float kTutorialTipsDelay = 4.0f;
// Both steps are taken per call of trackStep and are not scaled by the frame time, so the drain
// follows the frame rate. At 60 frames a second 300 frames last 5 s and 720 frames last 12 s.
constexpr float kAssistStep = 1.0f / 3;       // percent per frame: 100 % in 300 frames
constexpr float kSosStep = 0.1388889f;        // percent per frame: 100 % in 720 frames
// A tap that ends a pause in onTouchBegan removes the child with this tag, so an overlay meant to
// go away by such a tap has to carry it.
constexpr int kTipOverlayTag = 125;
constexpr const char* kFont = "res/fonts/font3.ttf";
constexpr const char* kAutoOn = "自动";
constexpr const char* kAutoOff = "手动";

eng::UserDefault* settings() { return eng::UserDefault::getInstance(); }

// The marker's pulse, shared by the hit and the miss paths.
void pulseMarker(eng::Node* marker) {
    // Notes can come faster than the 0.3 s pulse lasts. Without the stop, two sequences would
    // scale the marker at once; with it, each pulse starts again from the rest scale of 0.5.
    marker->stopAllActions();
    marker->setScale(0.5f);
    marker->runAction(eng::Sequence::create(eng::ScaleTo::create(0.1f, 0.8f), eng::ScaleTo::create(0.2f, 0.5f)));
}

// A note held by a delayed call until it runs or is dropped: the track may release the note
// meanwhile.
std::shared_ptr<NoteObj> holdNote(NoteObj* note) {
    // One reference is taken here and given back by the deleter. Copies of the callback share that
    // single reference, so it is returned once, whether the callback ran or the action was dropped
    // with the layer.
    note->retain();
    return std::shared_ptr<NoteObj>(note, [](NoteObj* held) { held->release(); });
}

}  // namespace

// ---- Creation ---------------------------------------------------------------------------------

eng::Sprite* GameMapsLayer::imageSprite(const std::string& file) {
    // Callers position and add the result without a null test, so a missing file yields a sprite
    // without a picture, plus a log line, and not null.
    if (eng::Sprite* sprite = eng::Sprite::create(file)) return sprite;
    eng::log("GameMapsLayer: no image \"%s\"; the picture is left out", file.c_str());
    return eng::Sprite::create();
}

// The same fallback as imageSprite, for a picture that is looked up by frame name and not by file.
eng::Sprite* GameMapsLayer::frameSprite(const std::string& frameName) {
    if (eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frameName)) return sprite;
    eng::log("GameMapsLayer: no sprite frame \"%s\"; the picture is left out", frameName.c_str());
    return eng::Sprite::create();
}

namespace {

// The run streams bucket k of both lists together from bucket 0 on.
bool bucketsPlayable(const LevelData& level) {
    // startRun and trackStep use one index, mapIndex, for both lists, and trackStep checks it
    // against the map list alone. With 5 map buckets and 4 note buckets, index 4 would pass that
    // check and read past the end of the notes, hence the demand for equal sizes.
    if (level.mapBuckets.empty() || level.noteBuckets.empty()) {
        eng::log("GameMapsLayer: the level has no %s buckets; no run", level.mapBuckets.empty() ? "map" : "note");
        return false;
    }
    if (level.mapBuckets.size() != level.noteBuckets.size()) {
        eng::log("GameMapsLayer: the level has %zu map buckets but %zu note buckets; no run",
                 level.mapBuckets.size(), level.noteBuckets.size());
        return false;
    }
    return true;
}

}  // namespace

// Gives null for a level that cannot be run. The checks come before the move, because the level is
// empty or unspecified afterwards.
GameMapsLayer* GameMapsLayer::create(LevelData level) {
    if (!bucketsPlayable(level)) return nullptr;
    // The finish test would fire at the first note.
    if (level.noteEndBeat <= 0) {
        eng::log("GameMapsLayer: the level's end beat is %d; no run", level.noteEndBeat);
        return nullptr;
    }
    return eng::createAutoreleased<GameMapsLayer>(std::move(level));
}

// Unlike the other create, this one accepts a level whose end beat is still 0. setNoteEndBeat has
// to supply it before the start delay runs out.
GameMapsLayer* GameMapsLayer::create(uint64_t noteTotal, std::vector<std::vector<MAPS_INFO>> mapBuckets,
                                     std::vector<std::vector<NOTE_INFO>> noteBuckets) {
    // The end beat comes by setNoteEndBeat; a run still without one does not start (startRun).
    LevelData level{std::move(mapBuckets), std::move(noteBuckets), noteTotal, 0};
    if (!bucketsPlayable(level)) return nullptr;
    return eng::createAutoreleased<GameMapsLayer>(std::move(level));
}

// The scene comes back even when the level was refused; it then has no child tagged kPlayLayerTag.
// A caller that needs to know whether there is a run has to look for that child.
eng::Scene* GameMapsLayer::createScene(LevelData level) {
    eng::Scene* scene = eng::Scene::create();
    scene->setTag(kRunSceneTag);
    if (GameMapsLayer* layer = create(std::move(level))) {
        scene->addChild(layer, 0, kPlayLayerTag);
    }
    return scene;
}

eng::Scene* GameMapsLayer::createScene(uint64_t noteTotal, std::vector<std::vector<MAPS_INFO>> mapBuckets,
                                       std::vector<std::vector<NOTE_INFO>> noteBuckets) {
    eng::Scene* scene = eng::Scene::create();
    scene->setTag(kRunSceneTag);
    if (GameMapsLayer* layer = create(noteTotal, std::move(mapBuckets), std::move(noteBuckets))) {
        scene->addChild(layer, 0, kPlayLayerTag);
    }
    return scene;
}

GameMapsLayer::~GameMapsLayer() {
    // The pieces and note images go first, while this layer and its nodes still exist.
    releaseLists();
    // Each listener this layer registered, never by name: a newer layer's may stand under
    // the same names. Removing one that is already gone does nothing.
    for (eng::EventListenerCustom* listener : listeners_) {
        getEventDispatcher()->removeEventListener(listener);
        listener->release();
    }
}

// Each list owns one reference for each of its entries, so a piece that stands in two lists must
// have been retained twice. Clearing the lists makes a second call harmless.
void GameMapsLayer::releaseLists() {
    for (auto* list : {&barrierObjs, &groundObjs, &removeObjs, &ornamentObjs, &standObjs, &wallObjs, &colorObjs,
                       &colorObjsCopy}) {
        for (MapObj* piece : *list) {
            // The piece leaves its parent before the release, since the release may drop the last
            // reference and the pointer could not be used after it.
            piece->removeFromParentAndCleanup(true);
            piece->release();
        }
        list->clear();
    }
    runfx::dropNoteImages(streaks, streakTargets);
}

// The order matters: loadMapLayerUI needs visibleSize and sets levelId and bgRoot, the role is
// added to bgRoot, and the choice between a timed start and the tutorial tips reads levelId. It
// returns false when the base, the HUD or the role fails.
bool GameMapsLayer::init(LevelData level) {
    if (!RunLayer::init(std::move(level))) return false;
    UserData* data = UserData::getInstance();
    startBeat = data->startBeat;
    auto* director = eng::Director::getInstance();
    visibleSize = director->getVisibleSize();
    director->setProjection(eng::Director::Projection::_2D);

    auto* touches = eng::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [this](eng::Touch* touch, eng::Event*) { return onTouchBegan(touch->getLocation()); };
    touches->onTouchMoved = [](eng::Touch*, eng::Event*) {};
    touches->onTouchEnded = [this](eng::Touch*, eng::Event*) { onTouchEnded(); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](eng::EventKeyboard::KeyCode code, eng::Event* event) {
        onKeyReleased(static_cast<int>(code), event);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);

    removeMessageListening();
    messageListening();

    // Compared as unsigned numbers: a start beat below 200 also falls back to 200.
    const unsigned lastBucket = static_cast<unsigned>(this->level().mapBuckets.size() - 1);
    // With 10 buckets lastBucket is 9. A start beat of 2000 gives 2000 / 200 - 1 = 9 and is kept;
    // 2400 gives 11 and falls back to 200. A start beat of 100 gives -1, which is a huge number
    // once unsigned, so it falls back too.
    if (lastBucket < static_cast<unsigned>(startBeat / kBucketBeats - 1)) startBeat = kBucketBeats;

    // The anchor at the lower left corner keeps that corner in place while the picture shrinks
    // from 1.5 to 1. The zoom lasts 4 s and the run starts after 2 s, so a normal level is already
    // moving at a scale of about 1.25.
    setAnchorPoint(eng::Vec2(0, 0));
    setScale(1.5f);
    runAction(eng::ScaleTo::create(4.0f, 1.0f));

    loadMapLayerUI();
    // One test covers all the lookups: hudChild clears the flag as soon as one of them fails.
    // Going on would use null nodes in the frame step.
    if (!hudComplete_) {
        eng::log("GameMapsLayer: \"res/scene/GameRunning.csb\" lacks what the HUD needs; no run");
        return false;
    }

    role = GameRole::create();
    if (!role) return false;
    bgRoot->addChild(role, kRoleZ);

    // A normal level starts by itself. The tutorial gets its tips after 4 s, when the opening zoom
    // has ended, and no start is scheduled for it here.
    if (levelId != kTutorialLevel) {
        startGame(kStartDelay);
    } else {
        runAction(eng::Sequence::create(eng::DelayTime::create(kTutorialTipsDelay),
                                        eng::CallFunc::create([this] { addTutorialTips(); })));
    }
    // Reached only after everything above has succeeded, so a layer that could not be made does
    // not raise the index.
    data->setRuningGameIndex(data->runingGameIndex + 1);
    return true;
}

template <typename T>
T* GameMapsLayer::hudChild(eng::Node* from, const char* name) {
    // A null parent is allowed and counts as a missing child. That lets loadMapLayerUI chain
    // lookups through nodes that may be absent and test hudComplete_ once at the end.
    T* found = from ? GameHelper::findWidget<T>(from, name, "GameRunning") : nullptr;
    if (!found) hudComplete_ = false;
    return found;
}

void GameMapsLayer::loadMapLayerUI() {
    uiNode = GameHelper::createCsb("res/scene/GameRunning.csb");
    if (!uiNode) {
        hudComplete_ = false;
        return;
    }
    root = hudChild<eng::Node>(uiNode, "root");
    bgRoot = hudChild<eng::Node>(root, "bgRoot");
    if (!bgRoot) return;
    bgRoot->setScale(0.8f);
    // The size is divided by the scale just set, so the scaled node covers the screen exactly: for
    // a width of 1136 it is 1420, and 1420 * 0.8 is 1136 again.
    bgRoot->setContentSize(eng::Size(visibleSize.width / 0.8f, visibleSize.height / 0.8f));

    pauseButton = hudChild<eng::ui::Button>(uiNode, "b_pause");
    scoreLevel = hudChild<eng::Node>(bgRoot, "scoreLevel");
    progressRoot = hudChild<eng::Node>(uiNode, "in_game_progress_bar");
    progressBar = hudChild<eng::ui::LoadingBar>(progressRoot, "speed_of_progress");
    runningLight = hudChild<eng::Node>(progressBar, "running_light");
    scoreText = hudChild<eng::ui::Text>(uiNode, "t_score");
    auto* testButton = hudChild<eng::ui::Button>(uiNode, "btn_test");
    sosWarningRoot = hudChild<eng::ui::Layout>(uiNode, "sosWarningRoot");
    recIcon = hudChild<eng::Node>(uiNode, "s_REC");
    particle = hudChild<eng::Node>(root, "particle");
    sosTimesText = hudChild<eng::ui::Text>(uiNode, "t_sosTimes");
    sosButton = hudChild<eng::ui::Button>(uiNode, "btnSos");
    eng::ui::Button* gradeButtons[5] = {};
    // The order here has to match kOffsets in testButtonCallback. Button i gets the tag 12 + i
    // below, and the callback turns the tag back into the index.
    const char* gradeNames[5] = {"perfect", "coolLeft", "passLeft", "coolRight", "passRight"};
    for (int i = 0; i < 5; ++i) gradeButtons[i] = hudChild<eng::ui::Button>(uiNode, gradeNames[i]);
    eng::Node* lifeIcons[3] = {};
    for (int i = 0; i < 3; ++i) lifeIcons[i] = hudChild<eng::Node>(uiNode, formatString("s_life_%d", i + 1).c_str());
    for (int i = 0; i < 3; ++i) {
        // The six background nodes are split by number: 1 to 3 make the far row and 4 to 6 the
        // near row.
        farBgs[i] = hudChild<eng::Sprite>(bgRoot, formatString("background_%d", i + 1).c_str());
        nearBgs[i] = hudChild<eng::Sprite>(bgRoot, formatString("background_%d", i + 4).c_str());
        grounds[i] = hudChild<eng::Sprite>(bgRoot, formatString("ground_%d", i + 1).c_str());
    }
    // All lookups are done before this test and the setters come after it, so none of the setters
    // below meets a null HUD node. A new lookup belongs above this line.
    if (!hudComplete_) return;

    pauseButton->setTag(kPauseButtonTag);
    pauseButton->addTouchEventListener([this](eng::Ref* sender, TouchEventType type) { buttonCallBack(sender, type); });
    scoreLevel->setScale(0.3f);
    scoreLevel->setOpacity(0);
    scoreLevel->setLocalZOrder(12);
    progressBar->setLocalZOrder(10);
    progressBar->setPercent(0);
    runningLight->setPositionX(0);
    runningLight->setLocalZOrder(11);
    scoreText->setString("0");
    testButton->setTag(kTestButtonTag);
    testButton->addTouchEventListener([this](eng::Ref* sender, TouchEventType type) { buttonCallBack(sender, type); });
    testButton->setVisible(false);
    testButton->setTitleText(UserData::getInstance()->getIsTest() ? kAutoOn : kAutoOff);
    sosWarningRoot->setVisible(false);

    UserData* data = UserData::getInstance();
    levelId = GameHelper::getLevelIdAt(data->getUserMusicID());
    // The setting wins over the player's choice: until it is true, levelId becomes 0 whatever was
    // chosen. Everything below that picks pictures or hides controls depends on levelId, so it has
    // to be settled here.
    if (!settings()->getBoolForKey("isTutorial", false)) {
        levelId = kTutorialLevel;
    } else if (levelId != kTutorialLevel) {
        data->setIsPlayedLevelOne(true);
    }
    if (levelId == kTutorialLevel) pauseButton->setVisible(false);
    if (data->getUserIsReceiveLevel()) data->setIsCanReceiveRole(true);

    for (int i = 0; i < 2; ++i) {
        speedBgs[i] = imageSprite("bg/speedBg.png");
        speedBgs[i]->setVisible(false);
        bgRoot->addChild(speedBgs[i], 10);
    }
    speedBgs[0]->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    // The second strip begins one picture width to the right of the first, so the two join without
    // a gap.
    speedBgs[1]->setPosition(speedBgs[0]->getPositionX() + speedBgs[0]->getContentSize().width, visibleSize.height / 2);

    for (int i = 0; i < 3; ++i) {
        farBgs[i]->setLocalZOrder(10);
        nearBgs[i]->setLocalZOrder(10);
    }
    farBgs[1]->setPositionX(farBgs[0]->getPositionX() + farBgs[0]->getContentSize().width);

    if (levelId == kTutorialLevel) {
        // The width is divided by 0.8 because the ground sits under bgRoot, whose scale would
        // otherwise leave it short of the screen edge.
        grounds[0]->setScale((visibleSize.width / 0.8f) / grounds[0]->getContentSize().width, 1);
        grounds[1]->setVisible(false);
        for (int i = 0; i < 3; ++i) {
            farBgs[i]->setVisible(false);
            nearBgs[i]->setVisible(false);
        }
        auto* backdrop = eng::ui::ImageView::create("bg/bg.png");
        backdrop->setScale9Enabled(true);
        backdrop->setPosition(eng::Vec2(visibleSize.width / 2, visibleSize.height / 2));
        backdrop->setContentSize(visibleSize);
        addChild(backdrop);
        if (eng::Node* animation = GameHelper::createCsb("res/scene/bg_animation.csb")) {
            animation->setPosition(visibleSize.width / 2, visibleSize.height / 2);
            addChild(animation);
        }
        if (eng::ActionTimeline* timeline = GameHelper::createActionTimeline("res/scene/bg_animation.csb", "", true)) {
            timeline->setTag(1874);
            runAction(timeline);
        }
    } else {
        eng::Sprite* backdrop = imageSprite(formatString("bg/background_%d_1.png", levelId));
        backdrop->setPosition(visibleSize.width / 2, visibleSize.height / 2);
        // The larger of the two ratios makes a 1136 by 640 picture cover the screen on both axes,
        // with the excess cut off. On 1420 by 640 the ratios are 1.25 and 1, so the scale is 1.25
        // and the picture is 800 high.
        backdrop->setScale(std::max(visibleSize.width / 1136, visibleSize.height / 640));
        addChild(backdrop);
        // The first three entries dress the far row and the last three the near row. For level 2,
        // i = 1 gives farBgs[1] the frame city_2_4.png, and i = 3 gives nearBgs[0] the frame
        // city_2_1.png.
        const int cityFrames[6] = {3, 4, 3, 1, 2, 1};
        for (int i = 0; i < 6; ++i) {
            eng::Sprite* tile = i < 3 ? farBgs[i] : nearBgs[i - 3];
            tile->setSpriteFrame(formatString("city_%d_%d.png", levelId, cityFrames[i]));
        }
    }
    // This runs for the tutorial as well, so the sheet needs gameGround_0_1.png and
    // gameGround_0_2.png. The second and third pieces share one picture.
    grounds[0]->setSpriteFrame(formatString("gameGround_%d_1.png", levelId));
    grounds[1]->setSpriteFrame(formatString("gameGround_%d_2.png", levelId));
    grounds[2]->setSpriteFrame(formatString("gameGround_%d_2.png", levelId));
    for (eng::Sprite* ground : grounds) ground->setLocalZOrder(21);

    // The near row is placed by its own height, which depends on the frame set above, so this has
    // to follow the setSpriteFrame calls.
    nearBgs[0]->setPositionY(farBgs[0]->getPositionY() + nearBgs[0]->getContentSize().height);
    nearBgs[1]->setPositionY(nearBgs[0]->getPositionY());
    nearBgs[2]->setPositionY(nearBgs[0]->getPositionY());

    auto* horizon = eng::ui::ImageView::create("horizon.png", eng::ui::Widget::TextureResType::PLIST);
    horizon->setScale9Enabled(true);
    horizon->setAnchorPoint(eng::Vec2(0, 0));
    horizon->setPosition(eng::Vec2(0, 142));
    horizon->setScale(1.5f);
    bgRoot->addChild(horizon, 21);

    // A round countdown that starts full and hidden. trackStep shows it and drains it while auto
    // play or the help is on; the label is its child and so appears and vanishes with it.
    autoTimer = eng::ProgressTimer::create(frameSprite("auto.png"));
    autoTimer->setType(eng::ProgressTimer::Type::RADIAL);
    autoTimer->setPercentage(100);
    autoTimer->setPosition(visibleSize.width * 0.08f, visibleSize.height * (__Platform::isiPhoneX() ? 0.8f : 0.85f));
    autoTimer->setVisible(false);
    addChild(autoTimer, 10);
    autoTimeLabel = eng::ui::Text::create("5", kFont, 25);
    autoTimeLabel->setPosition(eng::Vec2(autoTimer->getContentSize().width / 2, autoTimer->getContentSize().height / 2));
    autoTimer->addChild(autoTimeLabel);

    scheduleOnce(
        [this](float) {
            UserData* user = UserData::getInstance();
            if (user->getIsRec()) __Platform::startRecord();
            if (!user->getIsRec()) return;
            // The icon is hidden but already blinks; update shows it once the platform reports
            // that recording runs. Hiding it here, 1 s in and before the first frame step at 2 s,
            // matters because update takes a visible icon without a recording as a recording that
            // has ended, and clears the flag.
            recIcon->setVisible(false);
            recIcon->runAction(eng::RepeatForever::create(
                eng::Sequence::create(eng::FadeIn::create(0.5f), eng::FadeOut::create(0.5f))));
        },
        1.0f, "startRecord");

    for (int i = 0; i < 5; ++i) {
        gradeButtons[i]->setTag(12 + i);
        gradeButtons[i]->addTouchEventListener(
            [this](eng::Ref* sender, TouchEventType type) { testButtonCallback(sender, type); });
        gradeButtons[i]->setVisible(false);
    }

    // The backdrop was added earlier at the same z order, so the HUD tree, which also holds bgRoot
    // with the role and the track, draws over it. The timer at 10 and effectNode at 19 lie above
    // both.
    addChild(uiNode);
    scoreText->setFontName(kFont);
    effectNode = eng::Node::create();
    effectNode->setPosition(0, 0);
    sosTimesText->setFontName(kFont);
    sosTimesText->setVisible(false);
    sosButton->setVisible(false);
    sosButton->addTouchEventListener([this](eng::Ref* sender, TouchEventType type) { sosButtonCallBack(sender, type); });

    // The life icons show only for music model 1 outside the tutorial. They are collected in
    // lifeSprites in either case, so that list has three entries even when they are hidden.
    isLifeModel = data->getUserMusicModel(levelId) == 1 && levelId != kTutorialLevel;
    for (eng::Node* icon : lifeIcons) {
        icon->setVisible(isLifeModel);
        lifeSprites.push_back(icon);
    }
    addChild(effectNode, 19);
}

// ---- Start ------------------------------------------------------------------------------------

void GameMapsLayer::setRoleVisible(bool visible) {
    if (role) role->setRoleVisible(visible);
}

void GameMapsLayer::setRolePoint(eng::Vec2 point) {
    if (role) role->setRolePoint(point);
}

void GameMapsLayer::startGame(float delay) {
    // The wait is an action of this layer and goes away with it, so the captured pointer is not
    // used after the layer has gone.
    runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::CallFunc::create([this] { startRun(); })));
}

void GameMapsLayer::startRun() {
    // musicNote doubles as the sign that the run has started. A second call would otherwise build
    // a second track; update, the taps and the two buttons also do nothing while it is null.
    if (musicNote) return;
    // Every progress figure and the finish test divide by the end beat.
    if (level().noteEndBeat <= 0) {
        eng::log("GameMapsLayer: the level's end beat is %d; the run does not start", level().noteEndBeat);
        return;
    }
    musicNote = GameMusicNote::create();
    if (!musicNote) return;
    // The last argument is false for this first bucket and true for the ones trackStep streams in
    // later; the same holds for loadMap.
    musicNote->loadMusciNote(level().noteBuckets[mapIndex], mapIndex, false);
    // Two routes lead back from the track. noteCallBack moves the progress, plays the effects and
    // tests for the finish, while noteFiredByItself does the finish test alone.
    musicNote->setCallBack(this, static_cast<GameMusicNote::NoteCallback>(&GameMapsLayer::noteCallBack));
    musicNote->setFiredCallBack(this, static_cast<GameMusicNote::NoteCallback>(&GameMapsLayer::noteFiredByItself));
    bgRoot->addChild(musicNote, kTrackZ);
    loadMap(level().mapBuckets[mapIndex], false);
    musicNote->setEndBeat(level().noteEndBeat);
    // The frame step is switched on after the track has its notes, callbacks and end beat, so no
    // frame sees it half set up.
    scheduleUpdate();
    randMapObjAction(0);
}

// ---- Frame step -------------------------------------------------------------------------------

void GameMapsLayer::update(float dt) {
    if (isDead || isPause || isComplete || !musicNote) return;
    if (__Platform::getIsRecording()) {
        if (!recIcon->isVisible()) recIcon->setVisible(true);
    } else if (recIcon->isVisible()) {
        recIcon->setVisible(false);
        if (UserData::getInstance()->getIsRec()) UserData::getInstance()->setIsRec(false);
    }
    UserData* data = UserData::getInstance();
    // In these two modes the player's taps are not used, so the track gets the role's position and
    // box here on each frame, ahead of its own update. In normal play barrierTouchBegan passes
    // them with the tap.
    if (data->getIsTest() || data->getIsSos()) {
        eng::Node* box = role->getRoleBoxNode();
        // The box's position is relative to its parent, so the parent does the conversion to world
        // coordinates.
        musicNote->setRolePosY(box->getParent()->convertToWorldSpace(box->getPosition()));
        musicNote->setRoleRect(role->getRoleBoundingBox());
    }
    // The handlers of the events the track posts may end or restart the run meanwhile.
    retain();
    musicNote->update(dt);
    trackStep();
    release();
}

void GameMapsLayer::trackStep() {
    moveLayerArticle();
    moveBackground();
    updateRolePos();
    logonCollisionCheck();
    UserData* data = UserData::getInstance();
    if (isAutoPlay) {
        autoTimer->setVisible(true);
        autoTimer->setPercentage(autoTimer->getPercentage() - kAssistStep);
    }
    if (data->getIsSos()) {
        autoTimer->setVisible(true);
        autoTimer->setPercentage(autoTimer->getPercentage() - kSosStep);
    }
    // One bucket lasts one screen width of travel. At a width of 1136 and mapIndex 0, bucket 1 is
    // loaded when moveLength reaches 1136 and bucket 2 at 2272.
    if (moveLength >= visibleSize.width * static_cast<float>(mapIndex + 1)) {
        mapIndex += 1;
        // Past the last bucket there is nothing to load, and this frame ends without advancing
        // moveLength. The threshold has moved on by one screen, so the next frame passes the test
        // above and the scrolling continues.
        if (static_cast<size_t>(mapIndex) >= level().mapBuckets.size()) return;
        loadMap(level().mapBuckets[mapIndex], true);
        musicNote->loadMusciNote(level().noteBuckets[mapIndex], mapIndex, true);
    }
    // The length grows by the step the track reports, which keeps the map pieces and the notes on
    // one scale. It is handed back at once so that the track works with the same figure.
    moveLength += musicNote->getFrameStep();
    musicNote->setUpdateNoteLength(moveLength);
    runfx::followNoteImages(effectNode, streakOffsetY, streaks, streakTargets);
}

// ---- Taps -------------------------------------------------------------------------------------

bool GameMapsLayer::onTouchBegan(const eng::Vec2& location) {
    // Taps are dropped while the help plays, and also during the sprint tip unless the run is
    // paused. A tap during a pause first undoes the pause and then goes on to count as a normal
    // tap.
    if (UserData::getInstance()->getIsSos()) return false;
    if (musicNote && musicNote->getIsSprintTip() && !isPause) return false;
    if (isPause) {
        isPause = false;
        SoundMgr::getInstance()->resumeAll();
        unschedule("updateTouchEffect");
        removeChildByTag(kTipOverlayTag);
        doResume();
    }
    addTouchEffect(location);
    barrierTouchBegan(location);
    return true;
}

void GameMapsLayer::barrierTouchBegan(const eng::Vec2& /*location*/) {
    if (isDead || UserData::getInstance()->getIsTest() || !musicNote || isComplete) return;
    eng::Node* box = role->getRoleBoxNode();
    const eng::Vec2 world = box->getParent()->convertToWorldSpace(box->getPosition());
    // Notes come first: a tap that a note takes must not make the role jump as well.
    if (musicNote->noteTouchBegan(world, role->getRoleBoundingBox())) return;
    const int state = role->getRoleState();
    // No jump starts in role state 1 or 3, during a long note or in a sprint. Otherwise the jump
    // goes out as an event, so whoever listens for kEventRoleJump carries it out.
    if (state == 1 || state == 3 || isLongNote || isSprint) return;
    getEventDispatcher()->dispatchCustomEvent(kEventRoleJump, nullptr);
}

void GameMapsLayer::onTouchEnded() { barrierTouchEnded(); }

void GameMapsLayer::barrierTouchEnded() {
    // In test mode barrierTouchBegan passes no taps on, so their ends are held back too.
    if (musicNote && !UserData::getInstance()->getIsTest()) musicNote->noteTouchEnd();
}

void GameMapsLayer::onKeyReleased(int keyCode, eng::Event* event) {
    if (keyCode != static_cast<int>(eng::EventKeyboard::KeyCode::KEY_BACK)) return;
    if (event) event->stopPropagation();
    if (!isPause) gamePause();
}

// ---- The note callback ------------------------------------------------------------------------

void GameMapsLayer::noteCallBack(eng::Ref* object) {
    auto* note = dynamic_cast<NoteObj*>(object);
    if (!note) return;
    // The lead-in note is handled apart from the others outside the tutorial: it brings in the
    // help button and, until that tutorial is finished, its tip. It returns before the progress
    // bar and the note effects are touched.
    if (note->getTag() == GameMusicNote::kFirstNoteTag && levelId != kTutorialLevel) {
        if (!settings()->getBoolForKey(setting_keys::kFinishSosTutorial, false)) {
            runAction(eng::Sequence::create(eng::DelayTime::create(0.1f), eng::CallFunc::create([this] {
                                                // A dying or finished run must not be paused by the tip,
                                                // nor a help that a press already started (its timer
                                                // would freeze), nor a tip already shown.
                                                if (isDead || isComplete || tally().completeCount == 1 ||
                                                    UserData::getInstance()->getIsSos() || isSosTutorial) {
                                                    return;
                                                }
                                                showSOSTutorial(false);
                                            })));
        }
        sosButton->setVisible(true);
        sosButton->setOpacity(0);
        sosButton->runAction(eng::FadeIn::create(0.5f));
        // A level whose lead-in stands on its last beat still ends.
        finishTest(note, false);
        return;
    }
    updateLoadingBar(note);
    noteObjAction(note);
}

void GameMapsLayer::setProgressPercent(float percent) {
    progressBar->setPercent(percent);
    // The percentage is read back from the bar, so the marker stands where the bar's filled part
    // ends. On a bar 400 wide, 25 percent puts it at x = 100.
    runningLight->setPositionX(progressBar->getContentSize().width * progressBar->getPercent() / 100);
    pulseMarker(runningLight);
}

void GameMapsLayer::updateLoadingBar(NoteObj* note) {
    setProgressPercent(static_cast<float>(note->getBeat()) * 100.0f / static_cast<float>(level().noteEndBeat));
}

void GameMapsLayer::noteObjAction(NoteObj* note) {
    // The image id picks the effect: 1 has its own, 3 waits 0.2 s, 4 and 5 glide now and again 0.1
    // s later, and the rest play the touch effect at once. The delayed ones hold the note, because
    // the track may let go of it before they run.
    const int imageId = note->getImageID();
    if (imageId == 1) {
        touchLoadingEffect();
    } else if (imageId == 3) {
        std::shared_ptr<NoteObj> held = holdNote(note);
        runAction(eng::Sequence::create(eng::DelayTime::create(0.2f),
                                        eng::CallFunc::create([this, held] { playTouchNoteEffect(held.get()); })));
    } else if (imageId == 4 || imageId == 5) {
        touchLoadingEffect();
        playGlideAct(note);
        std::shared_ptr<NoteObj> held = holdNote(note);
        runAction(eng::Sequence::create(eng::DelayTime::create(0.1f),
                                        eng::CallFunc::create([this, held] { playGlideAct(held.get()); })));
    } else {
        playTouchNoteEffect(note);
    }
    runEffectColorBg();
    if (imageId != 4 && imageId != 5 && note->getIsNeedTouch() == 1) role->addTouchEffect(note);
    // The fraction is cut off, not rounded: beat 199 of 300 gives 66. Only a note at the end beat
    // or beyond gives 100. The pause screen receives this figure.
    tally().progressPercent = static_cast<int>(static_cast<double>(note->getBeat()) * 100 / level().noteEndBeat);
    finishTest(note, !note->getIsMiss());
}

void GameMapsLayer::finishTest(NoteObj* note, bool held) {
    // Any note at or past the end beat can finish the run, so the last beat need not be met
    // exactly. With an end beat of 400, a note at 399 changes nothing here.
    if (note->getBeat() < level().noteEndBeat) return;
    // Only a held long note is followed by "longOver"; a missed or self-firing one finishes at once.
    if (note->getCategory() == 3 && held) {
        isWaitLongOver = true;
    } else {
        gameComplete();
        isWaitLongOver = false;
    }
}

void GameMapsLayer::noteFiredByItself(eng::Ref* object) {
    // Passing false means that such a note ends the run at once, even if it is a long one, since
    // no hold will follow.
    if (auto* note = dynamic_cast<NoteObj*>(object)) finishTest(note, false);
}

// ---- Pause and buttons ------------------------------------------------------------------------

void GameMapsLayer::gamePause() {
    // Once the finish is reached the results are on their way: a pause would lose them.
    if (levelId == kTutorialLevel || isDead || isPause || isSosTutorial || tally().completeCount == 1) return;
    // The flag is set before anything else, so update stops stepping the run and a second press of
    // the button or the back key is refused by the test above.
    isPause = true;
    doPause(true);
    GameHelper::playButtonEffect();
    SoundMgr::getInstance()->pauseAll();
    for (eng::Node* node : {progressRoot, static_cast<eng::Node*>(pauseButton), static_cast<eng::Node*>(sosButton)}) {
        node->runAction(eng::FadeOut::create(0.5f));
    }
    StopUI* stop = makePause();
    if (!stop) {
        // Nothing could take the player back: the run goes on rather than stay frozen.
        eng::log("GameMapsLayer: the pause screen cannot be made; the run goes on");
        gaemContinue();
        doResume();
        SoundMgr::getInstance()->resumeAll();
        return;
    }
    // The pause screen is a layer of its own with its own level and tally, so the figures are
    // copied over one by one. A new figure it should show has to be added here as well.
    stop->setNoteEndBeat(level().noteEndBeat);
    stop->level().noteTotal = level().noteTotal;
    stop->tally().progressPercent = tally().progressPercent;
    stop->tally().perfectCount = tally().perfectCount;
    stop->tally().coolCount = tally().coolCount;
    stop->tally().passCount = tally().passCount;
    stop->tally().missCount = tally().missCount;
    stop->setTag(kStopUITag);
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // Without a running scene the layer's own scene takes the pause screen.
    if (!scene) scene = getScene();
    if (scene) scene->addChild(stop);
}

StopUI* GameMapsLayer::makePause() { return StopUI::create(level().mapBuckets, level().noteBuckets); }

// This undoes only the flag and the faded controls. A caller also has to call doResume and resume
// the sounds, as the failure branch of gamePause does.
void GameMapsLayer::gaemContinue() {
    isPause = false;
    for (eng::Node* node : {progressRoot, static_cast<eng::Node*>(pauseButton), static_cast<eng::Node*>(sosButton)}) {
        if (node) node->runAction(eng::FadeIn::create(0.5f));
    }
}

void GameMapsLayer::buttonCallBack(eng::Ref* sender, TouchEventType type) {
    // Acting on the end of the touch gives one action for each press. Before startRun has made the
    // track, both buttons are ignored.
    if (type != TouchEventType::ENDED || !musicNote) return;
    auto* button = dynamic_cast<eng::ui::Button*>(sender);
    if (!button) return;
    if (button->getTag() == kTestButtonTag) {
        UserData* data = UserData::getInstance();
        data->setIsTest(!data->getIsTest());
        button->setTitleText(data->getIsTest() ? kAutoOn : kAutoOff);
    } else if (button->getTag() == kPauseButtonTag && !isPause) {
        gamePause();
    }
}

void GameMapsLayer::testButtonCallback(eng::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::ENDED) return;
    auto* button = dynamic_cast<eng::ui::Button*>(sender);
    if (!button) return;
    // One offset for each grade button, in the order of gradeNames. The button "passLeft" has the
    // tag 14, so its index is 2 and the grade value becomes -60. A tag outside 12 to 16 is
    // ignored.
    static constexpr int kOffsets[5] = {0, -25, -60, 20, 55};
    const int index = button->getTag() - 12;
    if (index >= 0 && index < 5) UserData::getInstance()->setGradeValue(kOffsets[index]);
}

void GameMapsLayer::particleAction(bool visible) {
    if (particle) particle->setVisible(visible);
}

void GameMapsLayer::playFloorEffect(MapObj* /*piece*/) {}

void GameMapsLayer::roleBigJump() {}

// The chart layer's life: create and set-up, the chart's two copies, the delayed start that
// makes the spawner, the frame loop, the run's custom events and the end of the chart.
#include "chartmode/GameMapsLayer2.h"

#include <utility>

#include "chartmode/BeanNote.h"
#include "chartmode/MpsMangeUi.h"
#include "core/data/FormatString.h"
#include "core/media/SoundMgr.h"
#include "core/platform/JavaBridge.h"
#include "core/save/UserData.h"
#include "core/tables/TextMgr.h"
#include "core/ui/EventNames.h"
#include "core/ui/SceneTags.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/MotionStreak.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "run/GameRole.h"
#include "run/MapObj.h"

namespace {

constexpr float kOpeningScale = 1.5f;
constexpr float kOpeningSeconds = 4;
constexpr float kStartDelay = 2;
constexpr int kRoleZ = 21;
constexpr int kSpawnerZ = 10;
constexpr int kStreakForLife = 40;
// The steps count frames, not time. A full bar of 100 % at 1/3 per frame lasts 300 frames, which
// is 5 s at 60 frames per second; at 0.1388889 it lasts 720 frames, or 12 s.
constexpr float kReviveBarStep = 1.0f / 3;     // % per frame: 5 s
constexpr float kSosBarStep = 0.1388889f;      // % per frame: 12 s
constexpr float kLongNoteFlashInterval = 0.1f;

// The cast checks nothing: whoever sends the event must have passed the pointer as an eng::Sprite.
eng::Sprite* spriteOf(void* data) { return static_cast<eng::Sprite*>(data); }

void retainAll(const std::vector<BeanNote*>& notes) {
    for (BeanNote* note : notes) note->retain();
}

// Gives back one reference per entry, so a list may come here only if retainAll was run on it. The
// clear makes a second call harmless.
void releaseAll(std::vector<BeanNote*>& notes) {
    for (BeanNote* note : notes) note->release();
    notes.clear();
}

}  // namespace

GameMapsLayer2* GameMapsLayer2::create(LevelData level) {
    return eng::createAutoreleased<GameMapsLayer2>(std::move(level));
}

GameMapsLayer2* GameMapsLayer2::create(uint64_t noteTotal, std::vector<std::vector<MAPS_INFO>> mapBuckets,
                                       std::vector<std::vector<NOTE_INFO>> noteBuckets) {
    // LevelData takes the maps, the notes and then the total, while this overload has the total
    // first.
    return create(LevelData{std::move(mapBuckets), std::move(noteBuckets), noteTotal});
}

eng::Scene* GameMapsLayer2::createScene(uint64_t noteTotal, std::vector<std::vector<MAPS_INFO>> mapBuckets,
                                        std::vector<std::vector<NOTE_INFO>> noteBuckets) {
    eng::Scene* scene = eng::Scene::create();
    scene->setTag(kRunSceneTag);
    // The scene is returned even when the layer cannot be made; it then has no play layer.
    if (GameMapsLayer2* layer = create(noteTotal, std::move(mapBuckets), std::move(noteBuckets))) {
        scene->addChild(layer, 0, kPlayLayerTag);
    }
    return scene;
}

GameMapsLayer2::~GameMapsLayer2() {
    // By handle: a newer layer's listeners of the same names stay. (The node's own destructor
    // drops its "GAME_WIN" observer.)
    for (eng::EventListener* listener : listeners) {
        getEventDispatcher()->removeEventListener(listener);
        // Pairs with the retain taken when the listener was stored.
        listener->release();
    }
    // setNotes retains each note once for each of the two lists, so both have to be released.
    releaseAll(spawnerNotes);
    releaseAll(handOverNotes);
    releaseLists();
    for (eng::Sprite* image : flyingImages) image->release();
    for (eng::MotionStreak* trail : trails) trail->release();
}

void GameMapsLayer2::releaseLists() {
    // A piece that stands in several of these lists holds one reference for each, so it is
    // released once per list and not once per piece.
    for (std::vector<MapObj*>* list :
         {&grounds, &standGrounds, &walls, &barriers, &ornaments, &removeQueue, &glowPieces, &flashPieces}) {
        for (MapObj* piece : *list) piece->release();
        list->clear();
    }
}

bool GameMapsLayer2::init(LevelData level) {
    if (level.noteBuckets.empty() || level.mapBuckets.empty()) {
        eng::log("chart layer: the level has %zu note and %zu map buckets; a run needs one of each",
                 level.noteBuckets.size(), level.mapBuckets.size());
        return false;
    }
    // The buckets are checked first because the move hands them to the base class; from here on
    // they are read through level().
    if (!RunLayer::init(std::move(level))) return false;
    // Observing as the node, so that the node's destructor removes the observer.
    eng::NotificationCenter::getInstance()->addObserver(
        static_cast<eng::Node*>(this),
        [this](eng::Ref* sender) {
            // Only the end of this layer's own chart.
            if (spawner && sender == spawner) gameComplete();
        },
        kNotificationGameWin);

    eng::Director* director = eng::Director::getInstance();
    visibleSize = director->getVisibleSize();
    director->setProjection(eng::Director::Projection::_2D);
    registerInput();
    // The order matters: the removal goes by event name and would take this layer's own listeners
    // too if it ran after messageListening.
    removeMessageListening();
    messageListening();

    setAnchorPoint(eng::Vec2(0, 0));
    setScale(kOpeningScale);
    runAction(eng::ScaleTo::create(kOpeningSeconds, 1.0f));
    loadMapLayerUI();
    role = GameRole::create();
    if (role && bgRoot) bgRoot->addChild(role, kRoleZ);
    if (!role || !bgRoot) {
        eng::log("chart layer: no %s; the run cannot be played", role ? "map node \"bgRoot\"" : "role");
        return false;
    }
    // Only the timer starts here. setNotes has to be called before the 2 s are over, because
    // beginRun makes the spawner from the lists as they are then. The opening zoom takes 4 s, so
    // the run begins halfway through it.
    startGame(kStartDelay);
    UserData* user = UserData::getInstance();
    // Counted last, so a layer whose set-up failed does not raise the index.
    user->setRuningGameIndex(user->runingGameIndex + 1);
    return true;
}

void GameMapsLayer2::setNotes(const std::vector<BeanNote*>& beanNotes, const std::vector<BeatData>& beatData) {
    // The old references go before the new ones are taken, so the caller must hold the notes
    // itself and must not pass one of this layer's own lists, which are emptied here.
    releaseAll(spawnerNotes);
    releaseAll(handOverNotes);
    spawnerNotes = beanNotes;
    handOverNotes = beanNotes;
    retainAll(spawnerNotes);
    retainAll(handOverNotes);
    spawnerTempos = beatData;
    handOverTempos = beatData;
    // Graded against the judgements this chart's spawner will make, not level 0's notes (the
    // level files give only the scenery): the HUD, the pause and results screens and a restart
    // take it from here.
    if (MpsMangeUi* counter = MpsMangeUi::create(spawnerNotes, spawnerTempos, levelId)) {
        level().noteTotal = counter->judgementCount();
    }
}

void GameMapsLayer2::startGame(float delay) {
    runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::CallFunc::create([this] { beginRun(); })));
}

void GameMapsLayer2::beginRun() {
    if (level().noteBuckets.empty() || level().mapBuckets.size() <= static_cast<size_t>(screenCounter)) {
        eng::log("chart layer: no bucket at screen %d; the run does not start", screenCounter);
        return;
    }
    // The frame loop starts before the spawner exists, and goes on if making it fails, so update
    // has to test spawner for null.
    scheduleUpdate();
    drawStyles();
    scheduleStyleTimer();
    spawner = MpsMangeUi::create(spawnerNotes, spawnerTempos, levelId);
    if (!spawner) {
        eng::log("chart layer: the note spawner cannot be made; the run does not start");
        return;
    }
    // The ground height and the callback are set before start(), so no note can be reported
    // without them.
    spawner->groundY = getGroundTopY();
    spawner->setCallBack(this, &GameMapsLayer2::noteCallBack);
    bgRoot->addChild(spawner, kSpawnerZ);
    spawner->start();
}

namespace {
// The remainder is 0 to 2, so the style is 1 to 3.
int drawStyle() { return static_cast<int>(eng::Random::nextU32() % 3) + 1; }
}  // namespace

// Draws until the result differs from the current style: from 2 it ends on 1 or 3.
void GameMapsLayer2::randMapObjColor() {
    int effect = drawStyle();
    while (effect == effectStyle) effect = drawStyle();
    effectStyle = effect;
}

// Only the action style is sure to change. The effect style is drawn again on every pass, so with
// two passes it can go from 1 to 2 and back to 1.
void GameMapsLayer2::drawStyles() {
    for (;;) {
        randMapObjColor();
        const int action = drawStyle();
        if (action != actionStyle) {
            actionStyle = action;
            return;
        }
    }
}

void GameMapsLayer2::scheduleStyleTimer() {
    // The old timer goes first so that one key never has two. The interval is a whole number of
    // seconds from 20 to 39, and randMapObjAction comes back here after each firing, so every gap
    // is drawn anew.
    unschedule(kStyleTimerKey);
    const float interval = 20 + static_cast<float>(eng::Random::nextU32() % 20);
    schedule([this](float dt) { randMapObjAction(dt); }, interval, kStyleTimerKey);
}

void GameMapsLayer2::randMapObjAction(float) {
    drawStyles();
    scheduleStyleTimer();
}

// ---- The frame

void GameMapsLayer2::update(float dt) {
    // A dead, paused or finished run freezes as a whole: nothing scrolls, no collision is tested
    // and the bars stand still.
    if (isDead || isPause || isComplete) return;
    if (recIcon) {
        if (__Platform::getIsRecording()) {
            if (!recIcon->isVisible()) recIcon->setVisible(true);
        } else if (recIcon->isVisible()) {
            // Runs only on the change from visible to hidden, so the saved flag is cleared once
            // when recording stops and not on every frame.
            recIcon->setVisible(false);
            if (UserData::getInstance()->getIsRec()) UserData::getInstance()->setIsRec(false);
        }
    }
    if (spawner) {
        // Handed over before updateRolePos, so the spawner gets the role's place as the previous
        // frame left it.
        spawner->rolePos = roleWorldPos();
        spawner->roleBox = role->getRoleBoundingBox();
    }
    // The pieces and the role move first and the collision check comes last, so that it sees the
    // positions of this frame.
    moveLayerArticle(dt);
    moveBackground();
    updateRolePos(dt);
    logonCollisionCheck();

    if (autoBar) {
        if (isAutoPlay) {
            autoBar->setVisible(true);
            autoBar->setPercentage(autoBar->getPercentage() - kReviveBarStep);
        }
        if (UserData::getInstance()->getIsSos()) {
            autoBar->setVisible(true);
            autoBar->setPercentage(autoBar->getPercentage() - kSosBarStep);
        }
    }
    // The counter goes up by at most one per frame, each time another screen width has been
    // scrolled. With a width of 1280 it becomes 1 at 1280 px and 2 at 2560 px. The test uses the
    // distance up to the last frame, since this frame's scroll is added below.
    if (scrolled >= visibleSize.width * static_cast<float>(screenCounter + 1)) {
        ++screenCounter;
        if (static_cast<size_t>(screenCounter) >= level().mapBuckets.size()) return;
    }
    if (spawner) scrolled += spawner->frameScroll;
    followTrails();
}

eng::Vec2 GameMapsLayer2::roleWorldPos() const { return role->convertToWorldSpace(role->getRolePos()); }

// ---- The run's custom events

void GameMapsLayer2::messageListening() {
    eng::EventDispatcher* dispatcher = getEventDispatcher();
    auto on = [&](const char* name, std::function<void(void*)> handler) {
        // The handler is captured by value because the listener outlives this call. The reference
        // kept in listeners lets the destructor remove exactly these.
        eng::EventListenerCustom* listener = dispatcher->addCustomEventListener(
            name, [handler](eng::EventCustom* event) { handler(event->getUserData()); });
        listener->retain();
        listeners.push_back(listener);
    };
    // Starts the flight that kEventLongOver ends; the effect, the flag, the repeating timer and
    // the particle set here are all undone there. Without a sprite the role is given no flying
    // height.
    on(kEventLongStart, [this](void* data) {
        role->addEffect();
        if (data) role->setFlyPosY(spriteOf(data)->getPositionY(), 0);
        role->setRoleState(12);
        isFlying = true;
        tally().flightCount += 1;
        schedule([this](float dt) { updateLongNoteEffect(dt); }, kLongNoteFlashInterval, kLongNoteTimerKey);
        particleAction(false);
    });
    on(kEventChangeBpm, [this](void*) {
        if (spawner) role->setActionTimeScale(spawner->curBpm);
    });
    on(kEventRoleJump, [this](void* data) {
        role->setRoleState(10);
        if (data) {
            roleJumpData(spriteOf(data));
        } else {
            // With no note to aim at, the role takes the standard jump: 21 px per frame, which at
            // the standard gravity of -1.2 rises about 21² ÷ 2.4, or 184 px.
            vy = kJumpSpeed;
        }
    });
    on(kEventLongOver, [this](void*) {
        role->setRoleState(15);
        isFlying = false;
        role->removeSprintEffect();
        role->removeEffect();
        particleAction(true);
        // Set by noteObjAction when the chart's last note is a hold: the finish waits until that
        // hold is over.
        if (isFinishPending) gameComplete();
        unschedule(kLongNoteTimerKey);
    });
    on(kEventRoleDoubleHit, [this](void*) {
        role->setRoleState(14);
        isSprinting = true;
        tally().glideCount += 1;
        particleAction(false);
    });
    on(kEventRoleDoubleHitOver, [this](void*) {
        role->setRoleState(11);
        role->removeSprintEffect();
        isSprinting = false;
        particleAction(true);
    });
    on(kEventFlyEffect, [this](void*) { role->addFlyEffect(); });
    on(kEventUpdateMaps, [this](void*) { startBeat += 200; });
    on(kEventPause, [this](void* data) {
        // A pause ends the autoplay after a revive at once: its bar is hidden and its countdown
        // stopped, so neither goes on behind the tip.
        if (isAutoPlay) {
            isAutoPlay = false;
            if (autoBar) autoBar->setVisible(false);
            UserData::getInstance()->setIsTest(false);
            unschedule(kAutoCountdownKey);
        }
        doPause(false);
        SoundMgr::getInstance()->pauseAll();
        isPause = true;
        // The tip of the stopping note's category, as on the song level's tutorial.
        const auto* note = data ? static_cast<const BeanNote*>(spriteOf(data)->getUserData()) : nullptr;
        // A tap gives "TID_TUTORIAL_TIPS_1" and a hold "TID_TUTORIAL_TIPS_2"; without a sprite or
        // a note the number is 0.
        addTutorialBg(TextMgr::VALUE(formatString("TID_TUTORIAL_TIPS_%d", note ? note->getCategory() : 0)));
    });
    on(kEventNewGame, [](void*) {});
    on(kEventGoOnGame, [this](void*) {
        isPause = false;
        doResume();
    });
    on(kEventResurgence, [this](void*) { playResurgenceAnimation(); });
    on(kEventPerfect, [this](void*) {
        tally().perfectCount += 1;
        showScoreMsg(3);
        countHit(true);
    });
    on(kEventGameOver, [this](void*) { loadGameOverLayer(false); });
    on(kEventCool, [this](void*) {
        tally().coolCount += 1;
        countHit(false);
        showScoreMsg(2);
    });
    // Unlike a perfect or a cool, a pass does not go through countHit.
    on(kEventPass, [this](void*) {
        tally().passCount += 1;
        showScoreMsg(1);
    });
    on(kEventMiss, [this](void* data) {
        tally().missCount += 1;
        showMiss(static_cast<eng::Node*>(data));
    });
}

void GameMapsLayer2::removeMessageListening() {
    eng::EventDispatcher* dispatcher = getEventDispatcher();
    for (const char* name : kRunEventNames) dispatcher->removeCustomEventListeners(name);
    dispatcher->removeCustomEventListeners("gameOver");
}

void GameMapsLayer2::countHit(bool perfect) {
    // The streak stands still while SOS and autoplay are both on; either one alone still counts.
    if (!(UserData::getInstance()->getIsSos() && isAutoPlay)) hitStreak += 1;
    if (hitStreak < kStreakForLife) return;
    // A perfect keeps its streak while lives are off; a cool starts it again either way.
    if (perfect && !isLifeModel) return;
    // In life mode the 40th hit always ends the streak, but adds a life only at 2 lives or fewer;
    // at 3 it just starts again from 0. With lives off, perfects carry the streak on to 41, 42 and
    // so on, until a cool sets it to 0.
    if (isLifeModel && lives <= 2) addGameLife();
    hitStreak = 0;
}

void GameMapsLayer2::setRolePoint(eng::Vec2 point) {
    // The role is null until init has made it; a call before that does nothing.
    if (role) role->setRolePoint(point);
}

void GameMapsLayer2::setRoleVisible(bool visible) {
    if (role) role->setRoleVisible(visible);
}

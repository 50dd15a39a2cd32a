// The chart layer's stops and ends: the pause with its hand-over and the way back (a 3-2-1
// countdown or the pause screen's own), the death with its animation, lives, the revive offers
// and the one results screen, the revive with its 5 s of autoplay, the finish with its end art
// and fireworks, and the resets for another attempt.
#include <cmath>

#include "chartmode/BeanNote.h"
#include "chartmode/GameMapsLayer2.h"
#include "chartmode/MpsMangeUi.h"
#include "core/data/FormatString.h"
#include "core/media/SoundMgr.h"
#include "core/platform/JavaBridge.h"
#include "core/save/UserData.h"
#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "core/ui/SceneTags.h"
#include "dialogs/GameOverUI.h"
#include "dialogs/GameResurrection.h"
#include "dialogs/StopUI.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "run/GameLoadingScene.h"
#include "run/GameRole.h"
#include "run/MapObj.h"
#include "run/RunEffects.h"

namespace {

constexpr const char* kWho = "chart layer";
constexpr int kRoleZ = 21;
constexpr float kHudFade = 0.5f;
constexpr int kAutoplaySeconds = 5;
constexpr int kCountdownZ = 100;  // over the HUD

// The screens of a run are children of the running scene, not of the play layer.
void addToRunScene(eng::Node* layer, eng::Node* screen) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) scene = layer->getScene();
    if (scene) scene->addChild(screen);
}

void setTouchable(eng::Node* node, bool touchable) {
    if (auto* widget = dynamic_cast<eng::ui::Widget*>(node)) widget->setTouchEnabled(touchable);
}

}  // namespace

eng::Vec2 GameMapsLayer2::raisedRolePos() const {
    return role->getRolePos() + eng::Vec2(0, role->getRoleBoundingBox().size.height / 2);
}

void GameMapsLayer2::fadeHud(bool in) {
    for (eng::Node* node : {progressRoot, pauseButton, sosButton}) {
        if (!node) continue;
        if (in) {
            node->runAction(eng::FadeIn::create(kHudFade));
        } else {
            node->runAction(eng::FadeOut::create(kHudFade));
        }
    }
}

// ---- Pause ------------------------------------------------------------------------------------

void GameMapsLayer2::gamePause() {
    if (isDead || isPause || isSosTutorial) return;
    isPause = true;
    doPause(true);
    GameHelper::playButtonEffect();
    SoundMgr::getInstance()->pauseAll();
    fadeHud(false);
    StopUI* stop = StopUI::create(level().mapBuckets, level().noteBuckets);
    if (!stop) {
        // Nothing could take the player back: the run goes on rather than stay frozen.
        eng::log("chart layer: the pause screen cannot be made; the run goes on");
        isPause = false;
        doResume();
        SoundMgr::getInstance()->resumeAll();
        fadeHud(true);
        return;
    }
    stop->setNoteEndBeat(level().noteEndBeat);
    RunTally& counts = stop->tally();
    counts.progressPercent = tally().progressPercent;
    stop->level().noteTotal = level().noteTotal;
    counts.perfectCount = tally().perfectCount;
    counts.coolCount = tally().coolCount;
    counts.passCount = tally().passCount;
    counts.missCount = tally().missCount;
    // As they stand: a judged note reset here would be judged again after "continue".
    stop->setChartNotes(handOverNotes, handOverTempos);
    stop->setTag(kStopUITag);
    addToRunScene(this, stop);
}

void GameMapsLayer2::gaemContinue() {
    isPause = false;
    fadeHud(true);
}

void GameMapsLayer2::gameCountdown(bool startSos) {
    if (hudRoot) {
        if (eng::Node* tip = GameHelper::findWidget<eng::Node>(hudRoot, "TipImageView", "chart run")) {
            tip->setVisible(false);
        }
    }
    runfx::countdownOverlay(this, eng::Vec2(visibleSize.width / 2, visibleSize.height / 2), kCountdownZ, kWho,
                            [this, startSos] {
                                isPause = false;
                                doResume();
                                gaemContinue();
                                SoundMgr::getInstance()->resumeAll();
                                if (startSos) sosStart();
                                setTouchable(sosButton, true);
                            });
}

// ---- Death ------------------------------------------------------------------------------------

void GameMapsLayer2::gameOver() {
    isDead = true;
    if (spawner) spawner->GameOver();
    role->gameOver();
    isSprinting = false;
    SoundMgr::getInstance()->pauseAll();
    playRoleDeathAnimation();
}

void GameMapsLayer2::playRoleDeathAnimation() {
    SoundMgr::getInstance()->playEffect("effect/death.mp3", false);
    bool found = false;
    eng::Sprite* death = runfx::frameOrEmpty(
        formatString("roleDeath_%d_1.png", UserData::getInstance()->getUserRoleID()), kWho, &found);
    death->setPosition(raisedRolePos());
    bgRoot->addChild(death, kRoleZ);
    // Without its picture the death is not shown and what follows it comes at once.
    runfx::animateThenRemove(death, found ? "roleDeath" : nullptr, kWho, [this] {
        role->removeSprintEffect();
        role->removeEffect();
        loadGameOverLayer(true);
    });
}

bool GameMapsLayer2::isResurrection() {
    const int progress = tally().progressPercent;
    if (offerNumber == 2 || offerNumber == 3) return static_cast<float>(progress) - offerReference > 5;
    if (offerNumber == 1) return progress > 9;
    offerReference = static_cast<float>(progress);
    return false;
}

GameOverUI* GameMapsLayer2::loadGameOverLayer(bool offerAllowed) {
    // Once the results are up the run is over: no life, offer or second screen over them.
    if (resultsShown) return nullptr;
    SoundMgr* sound = SoundMgr::getInstance();
    if (lives >= 1 && isLifeModel && !isComplete) {
        sound->pauseAll();
        subtractGameLife();
        getEventDispatcher()->dispatchCustomEvent(kEventResurgence, nullptr);
        return nullptr;
    }
    // Asked on every call: from the fourth offer on it also moves the reference.
    if (isResurrection() && offerAllowed && !isComplete) {
        sound->pauseAll();
        GameResurrection* offer = makeOffer(offerNumber);
        if (!offer) {
            // An offer no one can answer counts as declined.
            eng::log("chart layer: revive offer %d cannot be made; the run ends", offerNumber);
            return loadGameOverLayer(false);
        }
        addChild(offer, kOfferZ);
        offerNumber += 1;
        return nullptr;
    }
    resultsShown = true;
    if (UserData::getInstance()->getIsRec()) __Platform::stopRecord();
    unschedule(kStyleTimerKey);
    unscheduleUpdate();
    if (recIcon) recIcon->setVisible(false);
    fadeHud(false);
    sound->stopAll();
    GameOverUI* over = makeResults();
    if (!over) {
        // Nothing would be left to press: the run must not stay frozen.
        eng::log("chart layer: the results screen cannot be made; back to the menu");
        leaveRunToMenu();
        return nullptr;
    }
    over->setNoteEndBeat(level().noteEndBeat);
    RunTally& counts = over->tally();
    counts.completeCount = tally().completeCount;
    counts.glideCount = tally().glideCount;
    counts.jumpCount = tally().jumpCount;
    counts.flightCount = tally().flightCount;
    counts.perfectCount = tally().perfectCount;
    counts.coolCount = tally().coolCount;
    counts.passCount = tally().passCount;
    counts.missCount = tally().missCount;
    counts.progressPercent = tally().progressPercent;
    over->level().noteTotal = level().noteTotal;
    // The results hand the notes to a rebuilt run: they go back untouched by this one.
    for (BeanNote* note : handOverNotes) note->resetRunState();
    over->setChartNotes(handOverNotes, handOverTempos);
    over->taskArchive();
    over->setTag(kGameOverUITag);
    addToRunScene(this, over);
    return over;
}

GameResurrection* GameMapsLayer2::makeOffer(int offer) { return GameResurrection::create(offer); }

GameOverUI* GameMapsLayer2::makeResults() { return GameOverUI::create(level().mapBuckets, level().noteBuckets); }

// ---- Lives ------------------------------------------------------------------------------------

void GameMapsLayer2::subtractGameLife() {
    lives -= 1;
    runfx::loseLifeIcons(lifeSprites, lives);
}

void GameMapsLayer2::addGameLife() {
    if (UserData::getInstance()->getIsSos() || isAutoPlay) return;
    lives += 1;
    runfx::gainLifeIcons(lifeSprites, lives);
}

// ---- Revive -----------------------------------------------------------------------------------

void GameMapsLayer2::playResurgenceAnimation() {
    hitStreak = 0;
    SoundMgr::getInstance()->playEffect("effect/revive.mp3", false);
    bool found = false;
    eng::Sprite* revive = runfx::frameOrEmpty("roleDeath_14.png", kWho, &found);
    revive->setPosition(raisedRolePos());
    bgRoot->addChild(revive, kRoleZ);
    resurrectionEffect();
    runfx::animateThenRemove(revive, found ? "roleRevive" : nullptr, kWho, [this] {
        isDead = false;
        setTouchable(sosButton, true);
        gameResurgence();
    });
}

void GameMapsLayer2::resurrectionEffect() {
    runfx::reviveBurst(bgRoot, raisedRolePos(), GameHelper::getLevelBgColor(levelId), kRoleZ + 1, kWho);
}

void GameMapsLayer2::gameResurgence() {
    SoundMgr::getInstance()->resumeAll();
    if (autoBar) autoBar->setPercentage(100);
    countdownSeconds = kAutoplaySeconds;
    if (autoLabel) autoLabel->setString(formatString("%d", countdownSeconds));
    doResume();
    isPause = false;
    isSprinting = false;
    isDead = false;
    isComplete = false;
    isAutoPlay = true;
    if (spawner) {
        const eng::Vec2 next = spawner->getRecentNoteVec2();
        const float scroll = spawner->frameScroll;
        // A track that does not move, or no time to lift in, lifts the role at once (a time of
        // 1 s or more does).
        float time = scroll > 0 ? (next.x - role->getRolePos().x) / scroll / 60 : 1;
        if (!(std::isfinite(time) && time > 0)) time = 1;
        role->resurgence(false, scroll, next.y, time);
        spawner->gameResume();
    }
    UserData::getInstance()->setIsTest(true);
    runAction(eng::Sequence::create(eng::DelayTime::create(kAutoplaySeconds), eng::CallFunc::create([this] {
                                        if (autoBar) autoBar->setVisible(false);
                                        isAutoPlay = false;
                                        UserData::getInstance()->setIsTest(false);
                                    })));
    schedule([this](float dt) { autoCountdown(dt); }, 1.0f, kAutoCountdownKey);
}

void GameMapsLayer2::autoCountdown(float) {
    countdownSeconds -= 1;
    if (autoLabel) autoLabel->setString(formatString("%d", countdownSeconds));
    if (countdownSeconds > 0) return;
    if (autoBar) autoBar->setVisible(false);
    unschedule(kAutoCountdownKey);
}

// ---- Finish -----------------------------------------------------------------------------------

void GameMapsLayer2::gameComplete() {
    if (tally().completeCount == 1) return;
    // A dead role finishes nothing: the spawner announces the end again once a revive restarts
    // it, and a run without a revive ends in the death's results.
    if (isDead) return;
    tally().completeCount = 1;
    runfx::finishArt(bgRoot, UserData::getInstance()->chartArtLevel, true, [this] {
        role->gameFinish();
        gameFinishEffect();
        isComplete = true;
    }, kWho);
}

void GameMapsLayer2::gameFinishEffect() {
    runfx::finishSequence(this, kFireworksKey, [this](float dt) { playGameCompleteEffect(dt); }, [this] {
        loadGameOverLayer(true);
        isDead = true;
    });
}

void GameMapsLayer2::playGameCompleteEffect(float) { runfx::fireworkBurst(this, visibleSize); }

// ---- Resets -----------------------------------------------------------------------------------

void GameMapsLayer2::newGame() {
    doResume();
    offerReference = 0;
    offerNumber = 1;
    countdownSeconds = kAutoplaySeconds;
    tutorialStep = 3;
    if (autoBar) {
        autoBar->setPercentage(100);
        autoBar->setVisible(false);
    }
    scrolled = 0;
    screenCounter = 0;
    if (scoreText) scoreText->setString("0");
    isFlying = false;
    isSprinting = false;
    isComplete = false;
    isAutoPlay = false;
    // A first attempt that ended on a hold must not end this one at its first "longOver".
    isFinishPending = false;
    resultsShown = false;
    gameResume();
    if (spawner) spawner->gameResume();
    isDead = false;
    startBeat = 200;
    role->gameResume(false);
    role->setAnimationTimeScale(1.5f);
    if (progressBar) progressBar->setPercent(0);
    if (runningLight) runningLight->setPositionX(0);
}

void GameMapsLayer2::gameResume() {
    for (const std::vector<MapObj*>* list : {&grounds, &barriers, &ornaments}) {
        for (MapObj* piece : *list) piece->removeFromParentAndCleanup(true);
    }
    for (std::vector<MapObj*>* list : {&standGrounds, &walls, &ornaments, &grounds, &barriers}) {
        for (MapObj* piece : *list) piece->release();
        list->clear();
    }
    if (bgRoot) {
        bgRoot->removeChildByTag(runfx::kFinishArtTag);
        bgRoot->removeChildByTag(runfx::kFinishArtSecondTag);
    }
    initGameDate();
}

void GameMapsLayer2::initGameDate() {
    score = 0;
    tally() = RunTally{};
    if (scoreText) scoreText->setString("0");
}

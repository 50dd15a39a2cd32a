// GameMapsLayer: the end of a life or of the level: death, the choice of a free revive, an
// offer or the results, the revive with its assist, lives, the finish and the in-place resets.
#include <algorithm>
#include <cmath>

#include "core/data/FormatString.h"
#include "core/media/SoundMgr.h"
#include "core/platform/JavaBridge.h"
#include "core/save/UserData.h"
#include "core/tables/TextMgr.h"
#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "core/ui/SceneTags.h"
#include "dialogs/GameOverUI.h"
#include "dialogs/GameResurrection.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/Transition.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "run/GameLoadingScene.h"
#include "run/GameMapsLayer.h"
#include "run/GameMusicNote.h"
#include "run/GameRole.h"
#include "run/MapObj.h"
#include "run/RunEffects.h"

namespace {

// Decides what follows a death or a finish and puts the run back into a playable state. A death
// animation ends in loadGameOverLayer, which tries in order a spare life, a revive offer, the
// tutorial's free revive and last the results. A revive plays its animation first and then
// gameResurgence, which restarts the run with a few seconds of autoplay. gameComplete leads
// through the finish effects to the same loadGameOverLayer, with isComplete barring lives and
// offers. The flags finished_ and resultsShown_ hold each ending to once a play until newGame
// clears them.
constexpr int kTutorialLevel = 0;
constexpr int kOfferZ = 10;
// Sets both the number on the countdown label, cut to an int, and the delay that ends the assist,
// so it should stay a whole number for the two to agree.
constexpr float kAssistSeconds = 5;

}  // namespace

void GameMapsLayer::animateThenRemove(eng::Sprite* sprite, const char* name, std::function<void()> then) {
    runfx::animateThenRemove(sprite, name, "GameMapsLayer", std::move(then));
}

eng::Vec2 GameMapsLayer::raisedRolePosition() const {
    // Moves the point up by half the height of the role's box: a role at y 200 with a box 80 high
    // gives 240. The result is in bgRoot's space, where the death and revive sprites are added.
    return role->getRolePos() + eng::Vec2(0, role->getRoleBoundingBox().size.height / 2);
}

// ---- Death ------------------------------------------------------------------------------------

void GameMapsLayer::playRoleDeathAnimation() {
    SoundMgr::getInstance()->playEffect("effect/death.mp3", false);
    eng::Sprite* death = frameSprite(formatString("roleDeath_%d_1.png", UserData::getInstance()->getUserRoleID()));
    death->setPosition(raisedRolePosition());
    bgRoot->addChild(death, kRoleZ);
    // The choice of what comes next waits for the animation; if the animation is missing, it
    // follows at once.
    animateThenRemove(death, "roleDeath", [this] {
        role->removeSprintEffect();
        role->removeEffect();
        loadGameOverLayer(true);
    });
}

bool GameMapsLayer::isResurrection() {
    // The first offer needs more than 9 percent of progress: 9 is refused and 10 is enough.
    if (resurrectionNum == 1) return tally().progressPercent > 9;
    if (resurrectionNum == 2 || resurrectionNum == 3) {
        // The second and third need more than 5 points beyond resurrectionProgress: from 20, a
        // death at 25 gets no offer and one at 26 does. After three offers the number is 4 and the
        // answer is no.
        return static_cast<float>(tally().progressPercent) - resurrectionProgress > 5;
    }
    return false;
}

GameOverUI* GameMapsLayer::loadGameOverLayer(bool died) {
    SoundMgr* sound = SoundMgr::getInstance();
    // A life is spent before any offer is considered, and the last one still revives: lifeNum 1
    // drops to 0 here, and the next death goes past this branch. Nothing is returned, as the
    // revive is asked for through the event.
    if (lifeNum >= 1 && isLifeModel && !isComplete) {
        sound->pauseAll();
        subtractGameLife();
        getEventDispatcher()->dispatchCustomEvent(kEventResurgence, nullptr);
        return nullptr;
    }
    if (isResurrection() && !isComplete && levelId != kTutorialLevel && died) {
        sound->pauseAll();
        GameResurrection* offer = makeOffer(resurrectionNum);
        if (!offer) {
            // No offer to answer: the player cannot take it, so it counts as declined.
            eng::log("GameMapsLayer: revive offer %d cannot be made; the run ends", resurrectionNum);
            // Passing false rules out the offer branch, so this call cannot come back here again.
            return loadGameOverLayer(false);
        }
        addChild(offer, kOfferZ);
        // Counted only once an offer is on screen; isResurrection uses the number to pick the next
        // threshold.
        resurrectionNum += 1;
        return nullptr;
    }
    // The tutorial level does not reach the results: whatever brought the run here, it is revived
    // without a life or an offer.
    if (levelId == kTutorialLevel) {
        sound->pauseAll();
        getEventDispatcher()->dispatchCustomEvent(kEventResurgence, nullptr);
        return nullptr;
    }
    // One results screen a play: the finish and a late death or "GameOver" may both ask.
    if (resultsShown_) return nullptr;
    // Set before the screen is made, so a failed attempt is not repeated either.
    resultsShown_ = true;
    if (UserData::getInstance()->getIsRec()) __Platform::stopRecord();
    // Stops the colour timer and the frame step, so the run stands still behind the results.
    unschedule("randMapObjAction");
    unscheduleUpdate();
    recIcon->setVisible(false);
    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (eng::Node* node : {progressRoot, static_cast<eng::Node*>(pauseButton), static_cast<eng::Node*>(sosButton)}) {
        node->runAction(eng::FadeOut::create(0.5f));
    }
    sound->stopAll();
    GameOverUI* over = makeResults();
    if (!over) {
        // Nothing would be left to press: the run must not stay frozen.
        eng::log("GameMapsLayer: the results screen cannot be made; back to the menu");
        leaveRunToMenu();
        return nullptr;
    }
    // The end beat, the tally and the note total are handed over before taskArchive, so that it
    // works on this run's figures.
    over->setNoteEndBeat(level().noteEndBeat);
    over->tally() = tally();
    over->level().noteTotal = level().noteTotal;
    over->taskArchive();
    over->setTag(kGameOverUITag);
    // The results are added to the scene beside this layer, not under it. The layer's own scene is
    // the fallback when the director has none running.
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) scene = getScene();
    if (scene) scene->addChild(over);
    return over;
}

GameResurrection* GameMapsLayer::makeOffer(int offer) { return GameResurrection::create(offer); }

GameOverUI* GameMapsLayer::makeResults() { return GameOverUI::create(level().mapBuckets, level().noteBuckets); }

// ---- Lives ------------------------------------------------------------------------------------

void GameMapsLayer::subtractGameLife() {
    // Lowered first, because the icons are updated from the new count.
    lifeNum -= 1;
    runfx::loseLifeIcons(lifeSprites, lifeNum);
}

void GameMapsLayer::addGameLife() {
    // No life is earned while the game plays by itself, which includes the assist after a revive.
    if (UserData::getInstance()->getIsSos() || isAutoPlay) return;
    lifeNum += 1;
    runfx::gainLifeIcons(lifeSprites, lifeNum);
}

// ---- Revive -----------------------------------------------------------------------------------

void GameMapsLayer::playResurgenceAnimation() {
    comboNum = 0;
    SoundMgr::getInstance()->playEffect("effect/revive.mp3", false);
    // A death during a hold revives at the hold's flying height and not at the role's own
    // position.
    const bool inHold = musicNote && musicNote->getIsLongPending();
    const eng::Vec2 at = inHold ? eng::Vec2(role->getRolePos().x, musicNote->getFlyPosY()) : raisedRolePosition();
    if (musicNote) role->setRoleFlyPosY(musicNote->getLongEndY());
    eng::Sprite* revive = frameSprite("roleDeath_14.png");
    revive->setPosition(at);
    bgRoot->addChild(revive, kRoleZ);
    resurrectionEffect();
    // isDead stays set while the animation plays and is cleared just before the run restarts. An
    // unfinished hold is also marked as held again, so that play picks up inside the long note.
    animateThenRemove(revive, "roleRevive", [this] {
        isDead = false;
        sosButton->setTouchEnabled(true);
        if (musicNote && musicNote->getIsLongPending()) isLongNote = true;
        gameResurgence();
    });
}

void GameMapsLayer::resurrectionEffect() {
    const bool inHold = musicNote && musicNote->getIsLongPending();
    // Uses the same choice of position as the revive sprite and draws one layer above it.
    runfx::reviveBurst(bgRoot, inHold ? eng::Vec2(role->getRolePos().x, musicNote->getFlyPosY()) : raisedRolePosition(),
                       GameHelper::getLevelBgColor(levelId), kRoleZ + 1, "GameMapsLayer");
}

void GameMapsLayer::gameResurgence() {
    SoundMgr::getInstance()->resumeAll();
    // Timer ring, counter and label start full again, since an earlier revive may have left them
    // run down.
    autoTimer->setPercentage(100);
    autoTime = static_cast<int>(kAssistSeconds);
    autoTimeLabel->setString(formatString("%d", autoTime));
    doResume();
    isPause = false;
    isSprint = false;
    isDead = false;
    isComplete = false;
    isAutoPlay = true;
    if (!musicNote) return;
    const bool inHold = musicNote->getIsLongPending();
    const eng::Vec2 next = musicNote->getRecentNoteVec2();
    // The role is brought back to the height of the nearest note, or to the flying height when a
    // hold is pending.
    float targetY = next.y;
    if (inHold) {
        schedule([this](float dt) { updateLongNoteEffect(dt); }, 0.1f, "updateLongNoteEffect");
        targetY = musicNote->getFlyPosY();
        // On the tutorial's first pass a revive inside a hold is halted again at once, undoing the
        // resume above, so that the tip can be read.
        if (levelId == kTutorialLevel && !isTutorialOver) {
            doPause(false);
            SoundMgr::getInstance()->pauseAll();
            isPause = true;
            addTutorialBg(TextMgr::VALUE(formatString("TID_TUTORIAL_TIPS_%d", 3)));
        }
    }
    // Travel time in seconds: with the next note 600 pixels ahead and a step of 5 pixels a frame,
    // 120 frames at 60 a second make 2 s.
    const float distance = musicNote->getFrameStep();
    // A track that does not move gives the move at once, never a division by nothing.
    const float time = distance > 0 ? (next.x - role->getRolePos().x) / distance / 60 : 0;
    role->resurgence(inHold, distance, targetY, std::isfinite(time) ? time : 0);
    musicNote->gameRecovery();
    // The test flag goes on together with the assist and off with it. After the tutorial's first
    // pass it stays on, because gameComplete sets it for the pass that follows.
    UserData::getInstance()->setIsTest(true);
    runAction(eng::Sequence::create(eng::DelayTime::create(kAssistSeconds), eng::CallFunc::create([this] {
                                        autoTimer->setVisible(false);
                                        isAutoPlay = false;
                                        if (!isTutorialOver) UserData::getInstance()->setIsTest(false);
                                    })));
    schedule([this](float dt) { autoCountdown(dt); }, 1.0f, "autoCountdown");
}

// ---- Finish -----------------------------------------------------------------------------------

void GameMapsLayer::gameComplete() {
    // Once a play: a second "longOver" or a second note on the last beat must not finish again.
    if (finished_) return;
    // Set before any effect starts, so a repeated call during the finish returns above.
    finished_ = true;
    if (levelId != kTutorialLevel) {
        // Must be in the tally before loadGameOverLayer copies it to the results.
        tally().completeCount = 1;
        runfx::finishArt(bgRoot, levelId, false, [this] {
            role->gameFinish();
            gameFinishEffect();
            isComplete = true;
        }, "GameMapsLayer");
        return;
    }
    // Reached on the tutorial's second finish. The first one sets isTutorialOver and newGame
    // clears finished_ but not isTutorialOver, which is how the two passes are told apart.
    if (isTutorialOver) {
        UserData::getInstance()->setIsTest(false);
        eng::UserDefault::getInstance()->setBoolForKey("isTutorial", true);
        addTutorialTips();
        runAction(eng::Sequence::create(eng::DelayTime::create(5.0f), eng::CallFunc::create([this] {
                                            // As the results path does: a death in the fade
                                            // (the loading scene drops every frame) makes nothing.
                                            isDead = true;
                                            eng::Scene* loading = GameLoadingScene::createScene(false, false);
                                            eng::Director::getInstance()->replaceScene(
                                                eng::TransitionFade::create(1.0f, loading));
                                        })));
    } else {
        runAction(eng::Sequence::create(eng::DelayTime::create(2.0f), eng::CallFunc::create([this] {
                                            UserData::getInstance()->setIsTest(true);
                                            showTutorialTips();
                                        })));
    }
    // Set after the branches so that they still see the old value; the delayed actions started
    // above run later and see true.
    isTutorialOver = true;
}

void GameMapsLayer::gameFinishEffect() {
    runfx::finishSequence(this, "playGameCompleteEffect", [this](float dt) { playGameCompleteEffect(dt); }, [this] {
        // The call says died, yet isComplete keeps it away from the life and offer branches, so an
        // ordinary level gets its results.
        loadGameOverLayer(true);
        isDead = true;  // the frame step stops under the results
    });
}

void GameMapsLayer::playGameCompleteEffect(float /*dt*/) { runfx::fireworkBurst(this, visibleSize); }

// ---- Resets -----------------------------------------------------------------------------------

void GameMapsLayer::initGameDate() {
    score = 0;
    // Replaces the whole tally with a default one, so counts, progress and the completion mark go
    // together.
    tally() = RunTally{};
    scoreText->setString("0");
}

void GameMapsLayer::gameResume() {
    // Empties the piece lists and removes both finish pictures, which would otherwise still stand
    // in bgRoot in the next play.
    releaseLists();
    bgRoot->removeChildByTag(runfx::kFinishArtTag);
    bgRoot->removeChildByTag(runfx::kFinishArtSecondTag);
    initGameDate();
}

void GameMapsLayer::newGame() {
    UserData* data = UserData::getInstance();
    // On the tutorial level running actions and the test flag are kept, as its second pass depends
    // on the flag.
    if (levelId != kTutorialLevel) {
        stopAllActions();
        data->setIsTest(false);
    }
    doResume();
    resurrectionProgress = 0;
    // A replay enters the tutorial at step 3, not at the initial step 1.
    tutorialStep = 3;
    resurrectionNum = 1;
    autoTime = 5;
    autoTimer->setPercentage(100);
    autoTimer->setVisible(false);
    moveLength = 0;
    mapIndex = 0;
    scoreText->setString("0");
    isLongNote = false;
    isSprint = false;
    isComplete = false;
    isAutoPlay = false;
    // A first play that ended on a hold must not end the next one at its first "longOver".
    isWaitLongOver = false;
    finished_ = false;
    resultsShown_ = false;
    // The old pieces are released before loadMap below fills the lists again from the first
    // bucket.
    gameResume();
    if (musicNote) musicNote->gameResume();
    isDead = false;
    startBeat = 200;
    // Both first buckets must exist. Pieces and notes are loaded from the same index, and the
    // track is reset before its notes are loaded.
    loadMap(level().mapBuckets[0], false);
    if (musicNote) musicNote->loadMusciNote(level().noteBuckets[0], 0, false);
    role->gameResume(false);
    role->setAnimationTimeScale(1.5f);
    // The bar and its marker go back to the start together, since both show the same progress.
    progressBar->setPercent(0);
    runningLight->setPositionX(0);
}

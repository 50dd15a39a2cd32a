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
#include "engine/base/Random.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Animation.h"
#include "engine/nodes/ParticleSystemQuad.h"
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

namespace {

constexpr int kTutorialLevel = 0;
constexpr int kFinishArtTag = 1874;
constexpr int kFinishArtSecondTag = 1875;
constexpr float kFinishArtY = 142;
constexpr int kOfferZ = 10;
constexpr float kAssistSeconds = 5;

void blinkOut(eng::Node* icon) {
    icon->runAction(eng::Sequence::create(eng::Blink::create(0.5f, 9), eng::Hide::create()));
}

}  // namespace

void GameMapsLayer::animateThenRemove(eng::Sprite* sprite, const char* name, std::function<void()> then) {
    eng::Animation* animation = eng::AnimationCache::getInstance()->getAnimation(name);
    if (!animation) eng::log("GameMapsLayer: no animation \"%s\"; its sequence goes on without it", name);
    eng::FiniteTimeAction* first = animation ? static_cast<eng::FiniteTimeAction*>(eng::Animate::create(animation))
                                             : static_cast<eng::FiniteTimeAction*>(eng::DelayTime::create(0));
    sprite->runAction(eng::Sequence::create(first, eng::CallFunc::create(std::move(then)), eng::RemoveSelf::create()));
}

eng::Vec2 GameMapsLayer::raisedRolePosition() const {
    return role->getRolePos() + eng::Vec2(0, role->getRoleBoundingBox().size.height / 2);
}

// ---- Death ------------------------------------------------------------------------------------

void GameMapsLayer::playRoleDeathAnimation() {
    SoundMgr::getInstance()->playEffect("effect/death.mp3", false);
    eng::Sprite* death = frameSprite(formatString("roleDeath_%d_1.png", UserData::getInstance()->getUserRoleID()));
    death->setPosition(raisedRolePosition());
    bgRoot->addChild(death, kRoleZ);
    animateThenRemove(death, "roleDeath", [this] {
        role->removeSprintEffect();
        role->removeEffect();
        loadGameOverLayer(true);
    });
}

bool GameMapsLayer::isResurrection() {
    if (resurrectionNum == 1) return tally().progressPercent > 9;
    if (resurrectionNum == 2 || resurrectionNum == 3) {
        return static_cast<float>(tally().progressPercent) - resurrectionProgress > 5;
    }
    return false;
}

GameOverUI* GameMapsLayer::loadGameOverLayer(bool died) {
    SoundMgr* sound = SoundMgr::getInstance();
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
            return loadGameOverLayer(false);
        }
        addChild(offer, kOfferZ);
        resurrectionNum += 1;
        return nullptr;
    }
    if (levelId == kTutorialLevel) {
        sound->pauseAll();
        getEventDispatcher()->dispatchCustomEvent(kEventResurgence, nullptr);
        return nullptr;
    }
    // One results screen a play: the finish and a late death or "GameOver" may both ask.
    if (resultsShown_) return nullptr;
    resultsShown_ = true;
    if (UserData::getInstance()->getIsRec()) __Platform::stopRecord();
    unschedule("randMapObjAction");
    unscheduleUpdate();
    recIcon->setVisible(false);
    for (eng::Node* node : {progressRoot, static_cast<eng::Node*>(pauseButton), static_cast<eng::Node*>(sosButton)}) {
        node->runAction(eng::FadeOut::create(0.5f));
    }
    sound->stopAll();
    GameOverUI* over = makeResults();
    if (!over) {
        eng::log("GameMapsLayer: the results screen cannot be made; the run has ended without it");
        return nullptr;
    }
    over->setNoteEndBeat(level().noteEndBeat);
    over->tally() = tally();
    over->level().noteTotal = level().noteTotal;
    over->taskArchive();
    over->setTag(kGameOverUITag);
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) scene = getScene();
    if (scene) scene->addChild(over);
    return over;
}

GameResurrection* GameMapsLayer::makeOffer(int offer) { return GameResurrection::create(offer); }

GameOverUI* GameMapsLayer::makeResults() { return GameOverUI::create(level().mapBuckets, level().noteBuckets); }

// ---- Lives ------------------------------------------------------------------------------------

void GameMapsLayer::subtractGameLife() {
    lifeNum -= 1;
    for (size_t i = 0; i < lifeSprites.size(); ++i) {
        eng::Node* icon = lifeSprites[i];
        if (static_cast<int>(i) < lifeNum) {
            icon->setVisible(true);
        } else if (icon->isVisible()) {
            blinkOut(icon);
        }
    }
}

void GameMapsLayer::addGameLife() {
    if (UserData::getInstance()->getIsSos() || isAutoPlay) return;
    lifeNum += 1;
    for (size_t i = 0; i < lifeSprites.size(); ++i) {
        eng::Node* icon = lifeSprites[i];
        if (static_cast<int>(i) < lifeNum && !icon->isVisible()) {
            icon->setVisible(true);
            icon->runAction(eng::Blink::create(0.5f, 9));
        }
    }
}

// ---- Revive -----------------------------------------------------------------------------------

void GameMapsLayer::playResurgenceAnimation() {
    comboNum = 0;
    SoundMgr::getInstance()->playEffect("effect/revive.mp3", false);
    const bool inHold = musicNote && musicNote->getIsLongPending();
    const eng::Vec2 at = inHold ? eng::Vec2(role->getRolePos().x, musicNote->getFlyPosY()) : raisedRolePosition();
    if (musicNote) role->setRoleFlyPosY(musicNote->getLongEndY());
    eng::Sprite* revive = frameSprite("roleDeath_14.png");
    revive->setPosition(at);
    bgRoot->addChild(revive, kRoleZ);
    resurrectionEffect();
    animateThenRemove(revive, "roleRevive", [this] {
        isDead = false;
        sosButton->setTouchEnabled(true);
        if (musicNote && musicNote->getIsLongPending()) isLongNote = true;
        gameResurgence();
    });
}

void GameMapsLayer::resurrectionEffect() {
    const bool inHold = musicNote && musicNote->getIsLongPending();
    eng::Sprite* burst = frameSprite("reviveEffect.png");
    burst->setPosition(inHold ? eng::Vec2(role->getRolePos().x, musicNote->getFlyPosY()) : raisedRolePosition());
    burst->setColor(GameHelper::getLevelBgColor(levelId));
    burst->setScale(0.1f);
    bgRoot->addChild(burst, kRoleZ + 1);
    burst->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::ScaleTo::create(1.2f, 1.5f), eng::FadeOut::create(1.2f), eng::RotateBy::create(1.2f, 720)),
        eng::RemoveSelf::create()));
}

void GameMapsLayer::gameResurgence() {
    SoundMgr::getInstance()->resumeAll();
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
    float targetY = next.y;
    if (inHold) {
        schedule([this](float dt) { updateLongNoteEffect(dt); }, 0.1f, "updateLongNoteEffect");
        targetY = musicNote->getFlyPosY();
        if (levelId == kTutorialLevel && !isTutorialOver) {
            doPause(false);
            SoundMgr::getInstance()->pauseAll();
            isPause = true;
            addTutorialBg(TextMgr::VALUE(formatString("TID_TUTORIAL_TIPS_%d", 3)));
        }
    }
    const float distance = musicNote->getFrameStep();
    // A track that does not move gives the move at once, never a division by nothing.
    const float time = distance > 0 ? (next.x - role->getRolePos().x) / distance / 60 : 0;
    role->resurgence(inHold, distance, targetY, std::isfinite(time) ? time : 0);
    musicNote->gameRecovery();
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
    finished_ = true;
    if (levelId != kTutorialLevel) {
        tally().completeCount = 1;
        const float edge = bgRoot->getContentSize().width;
        auto place = [&](const std::string& frame, int tag, int z) {
            eng::Sprite* art = frameSprite(frame);
            art->setAnchorPoint(eng::Vec2(0, 0));
            art->setPosition(edge, kFinishArtY);
            bgRoot->addChild(art, z, tag);
            return art;
        };
        auto slideIn = [edge](eng::Sprite* art) {
            return eng::Sequence::create(
                eng::DelayTime::create(0.8f),
                eng::MoveTo::create(0.5f, eng::Vec2(edge - art->getContentSize().width, kFinishArtY)));
        };
        eng::Sprite* main = nullptr;
        eng::Sprite* second = nullptr;
        switch (levelId) {
            case 2:
            case 5:
                main = place(formatString("over_%d_2.png", levelId), kFinishArtTag, 20);
                second = place(formatString("over_%d_1.png", levelId), kFinishArtSecondTag, 22);
                break;
            case 3: {
                main = place("over_3_1.png", kFinishArtTag, 22);
                eng::Sprite* tail = frameSprite("over_3.png");
                tail->setAnchorPoint(eng::Vec2(1, 0));
                tail->setPosition(main->getContentSize().width, 0);
                main->addChild(tail, 22);
                if (eng::Animation* animation = eng::AnimationCache::getInstance()->getAnimation("Skipmatch_3")) {
                    main->runAction(eng::Animate::create(animation));
                }
                break;
            }
            case 4:
                main = place("over_4_3.png", kFinishArtTag, 22);
                break;
            default:
                main = place(formatString("over_%d.png", levelId), kFinishArtTag, 22);
                break;
        }
        if (second) second->runAction(slideIn(second));
        main->runAction(eng::Sequence::create(slideIn(main), eng::CallFunc::create([this] {
                                                  role->gameFinish();
                                                  gameFinishEffect();
                                                  isComplete = true;
                                              })));
        return;
    }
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
    isTutorialOver = true;
}

void GameMapsLayer::gameFinishEffect() {
    SoundMgr::getInstance()->stopAll();
    runAction(eng::Sequence::create(
        eng::DelayTime::create(2.0f), eng::CallFunc::create([this] {
            schedule([this](float dt) { playGameCompleteEffect(dt); }, 0.1f, "playGameCompleteEffect");
            SoundMgr::getInstance()->playEffect("effect/map_level_complete.mp3", false);
        }),
        eng::DelayTime::create(0.5f), eng::CallFunc::create([this] { unschedule("playGameCompleteEffect"); }),
        eng::DelayTime::create(1.5f), eng::CallFunc::create([this] {
            loadGameOverLayer(true);
            isDead = true;  // the frame step stops under the results
        })));
}

void GameMapsLayer::playGameCompleteEffect(float /*dt*/) {
    const float W = visibleSize.width;
    const float H = visibleSize.height;
    const uint32_t r1 = eng::Random::nextU32();
    const uint32_t r2 = eng::Random::nextU32();
    eng::ParticleSystemQuad* bang = eng::ParticleSystemQuad::create("gaming/particle/bang.plist");
    if (!bang) return;
    bang->setAutoRemoveOnFinish(true);
    bang->setPositionType(eng::ParticleSystemQuad::PositionType::GROUPED);
    const uint32_t spanX = static_cast<uint32_t>(std::max(1, static_cast<int>(0.5f * W)));
    const uint32_t spanY = static_cast<uint32_t>(std::max(1, static_cast<int>(H - 100)));
    const int x = static_cast<int>(0.25f * W + static_cast<float>(r1 % spanX));
    const int y = static_cast<int>(0.5f * H + static_cast<float>((r2 % spanY) / 2));
    bang->setPosition(static_cast<float>(x), static_cast<float>(y));
    addChild(bang);
}

// ---- Resets -----------------------------------------------------------------------------------

void GameMapsLayer::initGameDate() {
    score = 0;
    tally() = RunTally{};
    scoreText->setString("0");
}

void GameMapsLayer::gameResume() {
    releaseLists();
    bgRoot->removeChildByTag(kFinishArtTag);
    bgRoot->removeChildByTag(kFinishArtSecondTag);
    initGameDate();
}

void GameMapsLayer::newGame() {
    UserData* data = UserData::getInstance();
    if (levelId != kTutorialLevel) {
        stopAllActions();
        data->setIsTest(false);
    }
    doResume();
    resurrectionProgress = 0;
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
    gameResume();
    if (musicNote) musicNote->gameResume();
    isDead = false;
    startBeat = 200;
    loadMap(level().mapBuckets[0], false);
    if (musicNote) musicNote->loadMusciNote(level().noteBuckets[0], 0, false);
    role->gameResume(false);
    role->setAnimationTimeScale(1.5f);
    progressBar->setPercent(0);
    runningLight->setPositionX(0);
}

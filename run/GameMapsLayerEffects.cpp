// GameMapsLayer: the touch and judgement effects: the judgement sprite and the score, the tap
// burst, the tutorial's ripple, the hit note's flight to the progress marker with its streak,
// the marker's glow, the glide triangle, the light pillar and the glow-flash waves.
#include <cmath>
#include <memory>

#include "core/data/FormatString.h"
#include "core/platform/JavaBridge.h"
#include "core/save/UserData.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/nodes/MotionStreak.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "engine/nodes/Sprite.h"
#include "engine/ui/Text.h"
#include "run/GameMapsLayer.h"
#include "run/GameMusicNote.h"
#include "run/GameRole.h"
#include "run/JudgementScore.h"
#include "run/MapObj.h"
#include "run/NoteObj.h"

int judgementScore(int perfectCount, int coolCount, int musicModel) {
    return (perfectCount * 10 + coolCount * 6) * (musicModel == 1 ? 5 : 10);
}

float judgementTilt(int d) {
    // atan2 gives atan(y / x) for x >= 0 without dividing by zero at d = 0.
    const double rise = std::sqrt(22500.0 - static_cast<double>(d) * d);
    return static_cast<float>(-120 * std::atan2(rise, static_cast<double>(d)) / M_PI);
}

namespace {

constexpr int kTipOverlayTag = 125;
constexpr float kFlightTime = 0.5f;
constexpr float kStreakShowDelay = 0.2f;
constexpr float kGroundLine = 142;

// Null (with a log line) when the frame is missing: the effect is left out.
eng::Sprite* effectFrame(const std::string& frameName) {
    if (eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frameName)) return sprite;
    eng::log("GameMapsLayer: no sprite frame \"%s\"; the effect is left out", frameName.c_str());
    return nullptr;
}

// A streak without its texture still follows its sprite, so the streak and target lists stay
// in step.
eng::MotionStreak* noteStreak() {
    if (eng::MotionStreak* streak = eng::MotionStreak::create(0.1f, 1, 50, eng::Color3B(255, 255, 255),
                                                              "res/image/streak_1.png")) {
        return streak;
    }
    return eng::MotionStreak::create(0.1f, 1, 50, eng::Color3B(255, 255, 255), static_cast<eng::Texture2D*>(nullptr));
}

// A random whole number below ⌊bound⌋; 0 when that is below 1.
float randomBelow(float bound) {
    const float whole = std::floor(bound);
    if (!(whole >= 1)) return 0;
    return static_cast<float>(eng::Random::nextU32() % static_cast<uint32_t>(whole));
}

// The flying image of a hit note: `rise` above the note, at `scale`, its streak shown at once
// or after 0.2 s.
void launchNoteImage(GameMapsLayer* layer, NoteObj* note, float rise, float scale, bool showStreakLater) {
    eng::Sprite* sprite = effectFrame("note_2_1.png");
    if (!sprite || !note->getParent()) return;
    const eng::Vec2 at =
        layer->convertToNodeSpace(note->getParent()->convertToWorldSpace(note->getPosition())) + eng::Vec2(0, rise);
    sprite->setPosition(at);
    layer->addChild(sprite, note->getLocalZOrder(), note->getTag());
    sprite->setScale(scale);

    eng::MotionStreak* streak = noteStreak();
    streak->setPosition(at);
    streak->setFastMode(false);
    streak->setTag(note->getTag());
    layer->effectNode->addChild(streak);
    streak->retain();
    layer->streaks.push_back(streak);
    if (showStreakLater) {
        streak->setVisible(false);
        // Held until it runs: the flight may end first when the layer is paused meanwhile.
        streak->retain();
        std::shared_ptr<eng::MotionStreak> held(streak, [](eng::MotionStreak* s) { s->release(); });
        layer->runAction(eng::Sequence::create(eng::DelayTime::create(kStreakShowDelay),
                                               eng::CallFunc::create([held] { held->setVisible(true); })));
    }

    layer->runAct(sprite, 0, 0);
    sprite->retain();
    layer->streakTargets.push_back(sprite);
}

}  // namespace

// ---- Judgement and score ----------------------------------------------------------------------

void GameMapsLayer::showScoreMsg(int type) {
    if (auto* sprite = dynamic_cast<eng::Sprite*>(scoreLevel)) {
        if (type != 1) __Platform::shake();
        sprite->setSpriteFrame(type == 1 ? "pass.png" : (type == 2 ? "cool.png" : "perfect.png"));
    }
    if (scoreLevel) {
        scoreLevel->setScale(0.5f);
        if (role) scoreLevel->setPositionY(role->getRolePos().y + 110);
        scoreLevel->stopAllActions();
        scoreLevel->setVisible(true);
        scoreLevel->setOpacity(255);
        scoreLevel->setRotation(judgementTilt(static_cast<int>(eng::Random::nextU32() % 150)));
        scoreLevel->runAction(eng::Sequence::create(eng::ScaleTo::create(0.1f, 0.6f), eng::ScaleTo::create(0.1f, 0.5f),
                                                    eng::FadeOut::create(0.2f)));
    }
    const int s = judgementScore(tally().perfectCount, tally().coolCount,
                                 UserData::getInstance()->getUserMusicModel(levelId));
    if (s < 1 || !scoreText) return;
    scoreText->setString(formatString("%d", s));
    scoreText->stopAllActions();
    scoreText->setScale(1.0f);
    scoreText->runAction(eng::Sequence::create(eng::ScaleTo::create(0.1f, 1.5f), eng::ScaleTo::create(0.1f, 1.0f)));
    score = s;
}

// ---- Taps and the tutorial's ripple -----------------------------------------------------------

void GameMapsLayer::addTouchEffect(const eng::Vec2& location) {
    eng::ParticleSystemQuad* burst = eng::ParticleSystemQuad::create("gaming/particle/tap.plist");
    if (!burst) return;
    burst->setAutoRemoveOnFinish(true);
    burst->setPosition(location);
    burst->setPositionType(eng::ParticleSystem::PositionType::GROUPED);
    addChild(burst);
}

void GameMapsLayer::updateTouchEffect(float /*dt*/) {
    eng::Node* overlay = getChildByTag(kTipOverlayTag);
    if (!overlay) return;
    eng::Sprite* ripple = eng::Sprite::create("image/TouchEffect/click_ripple.png");
    if (!ripple) {
        eng::log("GameMapsLayer: no image \"image/TouchEffect/click_ripple.png\"; no ripple");
        return;
    }
    ripple->setPosition(0.3f * visibleSize.width, 135);
    overlay->addChild(ripple);
    ripple->runAction(eng::Sequence::create(eng::ScaleTo::create(0.5f, 2), eng::RemoveSelf::create()));
}

// ---- The hit note's flight --------------------------------------------------------------------

void GameMapsLayer::playTouchNoteEffect(NoteObj* note) {
    if (note) launchNoteImage(this, note, 0, 0.7f, true);
}

void GameMapsLayer::playTriangleAct(NoteObj* note) {
    if (note) launchNoteImage(this, note, 20, 0.5f, false);
}

void GameMapsLayer::runAct(eng::Sprite* sprite, float /*a*/, float /*b*/) {
    if (!sprite) return;
    sprite->runAction(eng::Sequence::create(eng::DelayTime::create(kFlightTime), eng::CallFunc::create([this, sprite] {
        const int tag = sprite->getTag();
        for (auto it = streaks.begin(); it != streaks.end(); ++it) {
            if ((*it)->getTag() != tag) continue;
            eng::MotionStreak* streak = *it;
            streaks.erase(it);
            streak->removeFromParentAndCleanup(true);
            streak->release();
            break;
        }
        for (auto it = streakTargets.begin(); it != streakTargets.end(); ++it) {
            if (*it != sprite) continue;
            streakTargets.erase(it);
            sprite->removeFromParentAndCleanup(true);
            sprite->release();
            break;
        }
        touchLoadingEffect();
    })));

    eng::Vec2 end = sprite->getPosition();
    if (runningLight && runningLight->getParent()) {
        end = convertToNodeSpace(runningLight->getParent()->convertToWorldSpace(runningLight->getPosition()));
    }
    const float x = eng::Random::nextU32() % 2 == 0 ? end.x + randomBelow(visibleSize.width - end.x)
                                                     : randomBelow(end.x);
    eng::BezierConfig path;
    path.controlPoint_1 = sprite->getPosition();
    path.controlPoint_2 = eng::Vec2(x, end.y);
    path.endPosition = end;
    sprite->runAction(eng::EaseSineOut::create(eng::BezierTo::create(kFlightTime, path)));
}

void GameMapsLayer::touchLoadingEffect() {
    if (runningLight) {
        runningLight->stopAllActions();
        runningLight->setScale(0.5f);
        runningLight->runAction(
            eng::Sequence::create(eng::ScaleTo::create(0.1f, 0.8f), eng::ScaleTo::create(0.2f, 0.5f)));
    }
    if (!progressRoot) return;
    eng::Sprite* glow = effectFrame("speed_of_progress.png");
    if (!glow) return;
    const eng::Size size = glow->getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    glow->setPosition(progressRoot->getContentSize().width / 2, progressRoot->getContentSize().height / 2);
    progressRoot->addChild(glow);
    glow->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::FadeOut::create(0.5f), eng::ScaleTo::create(0.5f, (size.width + 140) / size.width,
                                                                            (size.height + 20) / size.height)),
        eng::RemoveSelf::create()));
}

// ---- Glide triangle and light pillar ----------------------------------------------------------

void GameMapsLayer::playGlideAct(NoteObj* note) {
    if (!note || !note->getParent() || !bgRoot) return;
    eng::Sprite* triangle = effectFrame("sanjiaox.png");
    if (!triangle) return;
    triangle->setBlendFunc(eng::BlendFunc::ADDITIVE);
    triangle->setOpacity(140);
    triangle->setAnchorPoint(eng::Vec2(1.0f, 0));
    triangle->setPosition(note->getParent()->convertToWorldSpace(note->getPosition()).x + 100, kGroundLine);
    bgRoot->addChild(triangle, 10);
    triangle->setColor(GameHelper::getLevelBgColor(levelId));
    triangle->setScale(0.1f);
    triangle->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::EaseSineOut::create(eng::ScaleTo::create(0.3f, 1.0f)), eng::FadeOut::create(0.3f)),
        eng::RemoveSelf::create()));
}

void GameMapsLayer::playLightPillarAct(NoteObj* note) {
    if (!note || !note->getParent() || !bgRoot) return;
    eng::Sprite* pillar = effectFrame("yuanzhu.png");
    if (!pillar) return;
    pillar->setPosition(convertToNodeSpace(note->getParent()->convertToWorldSpace(note->getPosition())));
    pillar->setBlendFunc(eng::BlendFunc::ADDITIVE);
    pillar->setOpacity(140);
    bgRoot->addChild(pillar, 10);
    pillar->setColor(eng::Color3B(252, 42, 42));
    pillar->setScale(0.3f, 0.1f);
    pillar->runAction(eng::Sequence::create(
        eng::ScaleTo::create(0.3f, 0.3f, 2.0f), eng::CallFunc::create([pillar] { pillar->setLocalZOrder(9); }),
        eng::Spawn::create(eng::EaseSineOut::create(eng::ScaleTo::create(0.3f, 20, 1.0f)), eng::FadeOut::create(0.3f)),
        eng::RemoveSelf::create()));
}

// ---- Glow-flash waves -------------------------------------------------------------------------

void GameMapsLayer::runEffectColorBg() {
    for (MapObj* piece : colorObjsCopy) piece->release();
    colorObjsCopy = colorObjs;
    for (MapObj* piece : colorObjsCopy) piece->retain();
    if (!musicNote) return;

    const float f = 128 / musicNote->getCurBpm();
    const float fadeIn = f * 0.1f, fadeOut = f * 0.5f, unit = f * 0.05f;
    // A piece without height flashes at once rather than after a division by zero.
    auto along = [unit](float offset, float height) { return height > 0 ? std::fabs(unit * offset / height) : 0.0f; };
    for (MapObj* piece : colorObjsCopy) {
        const float height = piece->getContentSize().height;
        float delay = 0;
        switch (colorBgMode) {
        case 1:
            delay = along(piece->getPositionX() - 1.1f * visibleSize.width, height);
            break;
        case 2:
            delay = along(piece->getPositionY() - 0.5f * visibleSize.height, height);
            break;
        case 3:
            delay = along(piece->getPositionY() - kGroundLine, 42);
            break;
        default:
            continue;
        }
        piece->setIsMayColor(false);
        piece->runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::FadeIn::create(fadeIn),
                                               eng::FadeOut::create(fadeOut),
                                               eng::CallFunc::create([piece] { piece->setIsMayColor(true); })));
    }
}

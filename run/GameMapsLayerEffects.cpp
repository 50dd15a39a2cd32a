// GameMapsLayer: the touch and judgement effects: the judgement sprite and the score, the tap
// burst, the tutorial's ripple, the hit note's flight to the progress marker with its streak,
// the marker's glow, the glide triangle, the light pillar and the glow-flash waves.
#include <cmath>

#include "core/data/FormatString.h"
#include "core/platform/JavaBridge.h"
#include "core/save/UserData.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/nodes/MotionStreak.h"
#include "engine/nodes/Sprite.h"
#include "engine/ui/Text.h"
#include "run/GameMapsLayer.h"
#include "run/GameMusicNote.h"
#include "run/GameRole.h"
#include "run/JudgementScore.h"
#include "run/MapObj.h"
#include "run/NoteObj.h"
#include "run/RunEffects.h"

// Shows the player the result of a touch or a judged note and leaves the drawing of most effects
// to runfx. showScoreMsg pops the judgement sprite and works the score out again from the tally,
// so the counts must be updated before it is called. A hit note's image flies in two stages:
// launchNoteImage starts it and passes it to runAct, which sends it to the progress marker, and on
// landing touchLoadingEffect pulses the marker. The streaks and streakTargets lists are shared by
// launch and landing. runEffectColorBg works apart from this, on its own retained copy of the
// coloured pieces.
int judgementScore(int perfectCount, int coolCount, int musicModel) {
    // Three perfect and two cool notes give 3 * 10 + 2 * 6 = 42, so 210 in music model 1 and 420
    // in any other.
    return (perfectCount * 10 + coolCount * 6) * (musicModel == 1 ? 5 : 10);
}

// With d from 0 to 149 the angle is -120 * acos(d / 150) / pi degrees: -60 at 0, -40 at 75 and
// about -4 at 149. Above 150 the root would be taken of a negative number and the result would be
// NaN.
float judgementTilt(int d) {
    // atan2 gives atan(y / x) for x >= 0 without dividing by zero at d = 0.
    const double rise = std::sqrt(22500.0 - static_cast<double>(d) * d);
    return static_cast<float>(-120 * std::atan2(rise, static_cast<double>(d)) / M_PI);
}

namespace {

// Looked up among this layer's children only, so it does not clash with the same tag on the layer
// itself.
constexpr int kTipOverlayTag = 125;

// A random whole number below ⌊bound⌋; 0 when that is below 1.
float randomBelow(float bound) {
    const float whole = std::floor(bound);
    // Written as a negated test so that NaN also ends here; a bound below 1 would otherwise lead
    // to a modulo by zero or to a negative value cast to unsigned.
    if (!(whole >= 1)) return 0;
    return static_cast<float>(eng::Random::nextU32() % static_cast<uint32_t>(whole));
}

// The flying image of a hit note: `rise` above the note, at `scale`, its streak shown at once
// or after 0.2 s.
void launchNoteImage(GameMapsLayer* layer, NoteObj* note, float rise, float scale, bool showStreakLater) {
    if (!note->getParent()) return;
    // The note is positioned in its parent's space and the image in this layer's, so the point
    // goes through world space; the rise is added after that, in layer units.
    const eng::Vec2 at =
        layer->convertToNodeSpace(note->getParent()->convertToWorldSpace(note->getPosition())) + eng::Vec2(0, rise);
    runfx::launchNoteImage(layer, layer->effectNode, at, note->getTag(), note->getLocalZOrder(), scale, showStreakLater,
                           layer->streaks, layer->streakTargets,
                           [layer](eng::Sprite* image) { layer->runAct(image, 0, 0); }, "GameMapsLayer");
}

}  // namespace

// ---- Judgement and score ----------------------------------------------------------------------

void GameMapsLayer::showScoreMsg(int type) {
    if (auto* sprite = dynamic_cast<eng::Sprite*>(scoreLevel)) {
        // Type 1 is the pass and does not shake the device; type 2 is cool, and every other value
        // counts as perfect.
        if (type != 1) __Platform::shake();
        sprite->setSpriteFrame(type == 1 ? "pass.png" : (type == 2 ? "cool.png" : "perfect.png"));
    }
    // The earlier message may still be fading, so its actions are stopped before opacity and scale
    // are set back. The new one pulses for 0.2 s and fades for another 0.2 s.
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
    // The total is derived from the counts each time, not added up, so calling this twice for one
    // note cannot count it twice.
    const int s = judgementScore(tally().perfectCount, tally().coolCount,
                                 UserData::getInstance()->getUserMusicModel(levelId));
    // Until the first cool or perfect note the label is left untouched; initGameDate is what puts
    // it back to "0".
    if (s < 1 || !scoreText) return;
    scoreText->setString(formatString("%d", s));
    scoreText->stopAllActions();
    scoreText->setScale(1.0f);
    scoreText->runAction(eng::Sequence::create(eng::ScaleTo::create(0.1f, 1.5f), eng::ScaleTo::create(0.1f, 1.0f)));
    score = s;
}

// ---- Taps and the tutorial's ripple -----------------------------------------------------------

void GameMapsLayer::addTouchEffect(const eng::Vec2& location) { runfx::tapBurst(this, location); }

void GameMapsLayer::updateTouchEffect(float /*dt*/) {
    // Without the tip overlay this does nothing, so it may be called when no tip is up.
    if (eng::Node* overlay = getChildByTag(kTipOverlayTag)) {
        runfx::tutorialRipple(overlay, eng::Vec2(0.3f * visibleSize.width, 135), "GameMapsLayer");
    }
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
    eng::Vec2 end = sprite->getPosition();
    if (runningLight && runningLight->getParent()) {
        // The marker's position in this layer's space; without a marker the image ends where it
        // started.
        end = convertToNodeSpace(runningLight->getParent()->convertToWorldSpace(runningLight->getPosition()));
    }
    // Picks a side of the marker at random, then an x on that side. With a width of 1000 and the
    // marker at 300, the right side gives 300 to 999 and the left 0 to 299.
    const float x = eng::Random::nextU32() % 2 == 0 ? end.x + randomBelow(visibleSize.width - end.x)
                                                     : randomBelow(end.x);
    // The marker is pulsed only once the image has landed and been handed back together with the
    // two streak lists.
    runfx::flyNoteImage(sprite, end, x, [this, sprite] {
        runfx::landNoteImage(sprite, streaks, streakTargets);
        touchLoadingEffect();
    });
}

void GameMapsLayer::touchLoadingEffect() {
    if (runningLight) {
        runningLight->stopAllActions();
        runningLight->setScale(0.5f);
        runningLight->runAction(
            eng::Sequence::create(eng::ScaleTo::create(0.1f, 0.8f), eng::ScaleTo::create(0.2f, 0.5f)));
    }
    if (!progressRoot) return;
    eng::Sprite* glow = runfx::effectFrame("speed_of_progress.png", "GameMapsLayer");
    if (!glow) return;
    const eng::Size size = glow->getContentSize();
    // The scale factors below divide by both sides of the picture.
    if (size.width <= 0 || size.height <= 0) return;
    glow->setPosition(progressRoot->getContentSize().width / 2, progressRoot->getContentSize().height / 2);
    progressRoot->addChild(glow);
    // The glow grows by 140 pixels in width and 20 in height whatever its size: a 200 by 40
    // picture scales by 1.7 and 1.5 to reach 340 by 60.
    glow->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::FadeOut::create(0.5f), eng::ScaleTo::create(0.5f, (size.width + 140) / size.width,
                                                                            (size.height + 20) / size.height)),
        eng::RemoveSelf::create()));
}

// ---- Glide triangle and light pillar ----------------------------------------------------------

void GameMapsLayer::playGlideAct(NoteObj* note) {
    if (!note || !note->getParent() || !bgRoot) return;
    runfx::glideTriangle(bgRoot, note->getParent()->convertToWorldSpace(note->getPosition()).x,
                         GameHelper::getLevelBgColor(levelId), "GameMapsLayer");
}

void GameMapsLayer::playLightPillarAct(NoteObj* note) {
    if (!note || !note->getParent() || !bgRoot) return;
    runfx::lightPillar(bgRoot, convertToNodeSpace(note->getParent()->convertToWorldSpace(note->getPosition())),
                       "GameMapsLayer");
}

// ---- Glow-flash waves -------------------------------------------------------------------------

void GameMapsLayer::runEffectColorBg() {
    // The copy holds its own reference to each piece, so a piece that leaves colorObjs during a
    // wave stays alive. The references of the previous wave are given back first.
    for (MapObj* piece : colorObjsCopy) piece->release();
    colorObjsCopy = colorObjs;
    for (MapObj* piece : colorObjsCopy) piece->retain();
    if (!musicNote) return;

    // Times shrink as the tempo rises. At 128 beats a minute f is 1, giving 0.1 s in, 0.5 s out
    // and a wave unit of 0.05 s; at 64 all three double.
    const float f = 128 / musicNote->getCurBpm();
    const float fadeIn = f * 0.1f, fadeOut = f * 0.5f, unit = f * 0.05f;
    for (MapObj* piece : colorObjsCopy) {
        const float delay = runfx::waveDelay(colorBgMode, piece->getPosition(), piece->getContentSize().height, unit,
                                             visibleSize);
        // A negative delay leaves the piece out of this wave.
        if (delay < 0) continue;
        runfx::flashPiece(piece, delay, fadeIn, fadeOut);
    }
}

// The chart layer's hit effects: the per-hit dispatch with the run's progress and finish, the
// note image that flies with its trail into the progress light, the triangle flash of a
// double hit, the glow pieces' wave flash, the tap particle and the tutorial ripple, and the
// effects this mode never calls.
#include <cstdint>
#include <functional>
#include <memory>

#include "chartmode/BeanNote.h"
#include "chartmode/GameMapsLayer2.h"
#include "chartmode/MpsMangeUi.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/nodes/MotionStreak.h"
#include "engine/nodes/Sprite.h"
#include "run/GameRole.h"
#include "run/MapObj.h"
#include "run/RunEffects.h"

namespace {

constexpr const char* kWho = "chart layer";
constexpr float kBigRingDelay = 0.2f;
constexpr float kSecondTriangleDelay = 0.1f;
constexpr int kTipOverlayTag = 125;

// The sprite's user data has to be its BeanNote, as the cast is unchecked. A null sprite gives a
// null note.
const BeanNote* noteOf(const eng::Node* sprite) {
    return sprite ? static_cast<const BeanNote*>(sprite->getUserData()) : nullptr;
}

// The node must have a parent; callers test that first.
eng::Vec2 worldPosition(const eng::Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }

// A call on `sprite` after `delay` on the layer's action list, holding the sprite until it runs
// or the action goes.
void later(eng::Node* layer, float delay, eng::Node* sprite, std::function<void(eng::Node*)> call) {
    sprite->retain();
    // A std::function may be copied, so the copies share one reference through the shared_ptr, and
    // the sprite is released once, when the last copy goes. This also covers an action that is
    // stopped before it fires.
    std::shared_ptr<eng::Node> held(sprite, [](eng::Node* node) { node->release(); });
    layer->runAction(eng::Sequence::create(eng::DelayTime::create(delay),
                                           eng::CallFunc::create([held, call] { call(held.get()); })));
}

}  // namespace

// ---- The per-hit dispatch ---------------------------------------------------------------------

void GameMapsLayer2::noteObjAction(eng::Node* sprite) {
    const BeanNote* note = noteOf(sprite);
    if (!note) return;
    // The sprite's tag is the shape number listed at BeanNote::shape.
    const int shape = sprite->getTag();
    switch (shape) {
        case 3:
            later(this, kBigRingDelay, sprite, [this](eng::Node* ring) { playTouchNoteEffect(ring); });
            break;
        case 2:
            playTouchNoteEffect(sprite);
            break;
        case 5:
            // A hold consists of several pieces; only its head sends an image, so one hold does
            // not launch a whole row of them.
            if (note->isHoldHead) playTouchNoteEffect(sprite);
            break;
        case 4:
            touchLoadingEffect();
            playGlideAct(sprite);
            // The second triangle follows 0.1 s after the first. The sprite may have left the
            // scene by then, and playGlideAct then does nothing.
            later(this, kSecondTriangleDelay, sprite, [this](eng::Node* hit) { playGlideAct(hit); });
            break;
        case 1:
            touchLoadingEffect();
            break;
        default:
            break;
    }
    runEffectColorBg();
    if (shape != 4 && note->noteState != 2) role->addTouchEffect(nullptr);

    const int endBeat = level().noteEndBeat;
    // A chart whose last note is on beat 0 is done with any hit.
    tally().progressPercent =
        endBeat > 0 ? static_cast<int>(static_cast<float>(note->beatInt) * 100.0f / static_cast<float>(endBeat)) : 100;
    if (note->beatInt < endBeat) return;
    // An end tick of 0 means a tap, which finishes the chart at once.
    if (note->getEndBeat() == 0) {
        gameComplete();
        isFinishPending = false;
    } else {
        isFinishPending = true;  // the hold's "longOver" finishes
    }
}

// ---- The flying note image --------------------------------------------------------------------

void GameMapsLayer2::playTouchNoteEffect(eng::Node* sprite) {
    if (!sprite || !sprite->getParent() || !trailHolder) return;
    // The sprite and the layer have different parents and scales, so the position goes through
    // world space.
    const eng::Vec2 at = convertToNodeSpace(worldPosition(sprite));
    runfx::launchNoteImage(this, trailHolder, at, sprite->getTag(), sprite->getLocalZOrder(), 0.7f, true, trails,
                           flyingImages, [this](eng::Sprite* image) { runAct(image, 0, 0); }, kWho);
}

void GameMapsLayer2::playTriangleAct(eng::Node* sprite) {
    if (!sprite || !sprite->getParent() || !trailHolder) return;
    // Starts 20 px above the sprite, in the layer's own space.
    const eng::Vec2 at = convertToNodeSpace(worldPosition(sprite)) + eng::Vec2(0, 20);
    runfx::launchNoteImage(this, trailHolder, at, sprite->getTag(), sprite->getLocalZOrder(), 0.5f, false, trails,
                           flyingImages, [this](eng::Sprite* image) { runAct(image, 0, 0); }, kWho);
}

void GameMapsLayer2::runAct(eng::Sprite* sprite, float, float) {
    if (!sprite) return;
    eng::Vec2 target = sprite->getPosition();
    // Without the light in the scene, the image's own position stays the target.
    if (runningLight && runningLight->getParent()) target = convertToNodeSpace(worldPosition(runningLight));
    const bool rightOfTarget = (eng::Random::nextU32() & 1u) != 0;
    const uint32_t r = eng::Random::nextU32();
    // The path bends by a control point on a random side of the target. With a width of 1280 and
    // the target at x 300, the right side spans 980 and gives 300 to 1279; the left side gives 0
    // to 299.
    const float span = rightOfTarget ? visibleSize.width - target.x : target.x;
    // Below 1 px there is nothing to draw from: the control point stands above the target.
    float controlX = target.x;
    // A span under 1 becomes 0 as an integer, and a remainder by 0 is undefined.
    if (span >= 1) {
        const auto below = static_cast<float>(r % static_cast<uint32_t>(static_cast<int>(span)));
        controlX = rightOfTarget ? target.x + below : below;
    }
    runfx::flyNoteImage(sprite, target, controlX, [this, sprite] {
        runfx::landNoteImage(sprite, trails, flyingImages);
        // For a flying image the progress light reacts on arrival; pillars and double hits trigger
        // it directly in noteObjAction.
        touchLoadingEffect();
    });
}

void GameMapsLayer2::followTrails() {
    // Called at the end of update, so the trails stand still while the run is paused.
    if (trailHolder) runfx::followNoteImages(trailHolder, trailOffset, trails, flyingImages);
}

// ---- Flashes ----------------------------------------------------------------------------------

void GameMapsLayer2::playGlideAct(eng::Node* sprite) {
    if (!sprite || !sprite->getParent() || !bgRoot) return;
    runfx::glideTriangle(bgRoot, worldPosition(sprite).x, GameHelper::getLevelBgColor(levelId), kWho);
}

void GameMapsLayer2::playLightPillarAct(eng::Node* sprite) {
    if (!sprite || !sprite->getParent() || !bgRoot) return;
    runfx::lightPillar(bgRoot, worldPosition(sprite), kWho);
}

void GameMapsLayer2::runEffectColorBg() {
    // The old snapshot is released before it is overwritten, or its references would be lost. The
    // new one keeps its pieces alive until the next hit, even if they leave glowPieces meanwhile.
    for (MapObj* piece : flashPieces) piece->release();
    flashPieces = glowPieces;
    for (MapObj* piece : flashPieces) piece->retain();
    // Written as a negated test so that zero, negative and NaN tempos all stop here, before the
    // division.
    if (!spawner || !(spawner->curBpm > 0)) return;
    // All times of the flash scale with u. A curBpm of 128 ÷ 60, about 2.13, gives u = 1; twice
    // that gives 0.5, and the wave and the flash take half as long.
    const float u = 128 / (60 * spawner->curBpm);
    for (MapObj* piece : flashPieces) {
        const float delay =
            runfx::waveDelay(effectStyle, piece->getPosition(), piece->getContentSize().height, 0.05f * u, visibleSize);
        // A negative delay means that this piece is left out of the wave.
        if (delay < 0) continue;
        runfx::flashPiece(piece, delay, 0.1f * u, 0.5f * u);
    }
}

void GameMapsLayer2::showColorBg() {
    // One draw for every four pieces: 10 pieces give 2. Fewer than four give none, so the
    // remainder below is never taken by 0.
    const size_t rounds = glowPieces.size() / 4;
    for (size_t i = 0; i < rounds; ++i) {
        MapObj* piece = glowPieces[eng::Random::nextU32() % glowPieces.size()];
        eng::Node* glow = piece->getChildByTag(kGlowTag);
        if (!piece->getIsMayColor() || !glow) continue;
        // The draws can hit the same piece twice. The mark stays off for the 0.6 s of the fade, so
        // a second draw skips it and does not start another fade on top.
        piece->setIsMayColor(false);
        glow->runAction(eng::Sequence::create(eng::FadeIn::create(0.1f), eng::FadeOut::create(0.5f),
                                              eng::CallFunc::create([piece] { piece->setIsMayColor(true); })));
    }
}

// ---- Taps and the tutorial's ripple -----------------------------------------------------------

void GameMapsLayer2::addTouchEffect(eng::Vec2 point) { runfx::tapBurst(this, point); }

void GameMapsLayer2::updateTouchEffect(float) {
    // Without the overlay there is nothing to draw on. On a 1280 px wide view the ripple stands at
    // x 384, y 135.
    if (eng::Node* overlay = getChildByTag(kTipOverlayTag)) {
        runfx::tutorialRipple(overlay, eng::Vec2(0.3f * visibleSize.width, 135), kWho);
    }
}

/*
 * Builds an animated portrait from named frames in the sprite-frame cache. Set-up runs as a chain:
 * init() calls initPlayer(), which makes the sprite and the ring, then initPlayerAnimation(),
 * which fills the four frame lists, then doNormal(), which starts the endless actions. That order
 * matters, as doNormal() reads both the sprite and the lists. The lists hold raw pointers that are
 * retained by hand and given back by releaseFrames().
 */
#include "dialogs/GamePlayerPet.h"

#include "core/data/FormatString.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/nodes/Animation.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrameCache.h"

namespace {
// Frame indices of the four runs: 101 to the last, inclusive.
constexpr int kLastIndex[] = {108, 116, 108, 111};
}  // namespace

GamePlayerPet* GamePlayerPet::create(int portraitId) { return eng::create<GamePlayerPet>(portraitId); }

std::string GamePlayerPet::frameName(int id, int part, int index) {
    return formatString("player%d_normal%d_%d.png", id, part, index);
}

GamePlayerPet::~GamePlayerPet() { releaseFrames(); }

// Each release matches one retain in initPlayerAnimation(). Clearing the lists keeps a second call
// from releasing a frame twice.
void GamePlayerPet::releaseFrames() {
    for (auto* frames : {&framesA, &framesB, &framesC, &framesD}) {
        for (eng::SpriteFrame* frame : *frames) frame->release();
        frames->clear();
    }
}

// A part outside 1..4 is not refused: it gets the fourth run.
const std::vector<eng::SpriteFrame*>& GamePlayerPet::getFrames(int part) const {
    switch (part) {
        case 1: return framesA;
        case 2: return framesB;
        case 3: return framesC;
        default: return framesD;
    }
}

bool GamePlayerPet::init() {
    if (!eng::Node::init()) return false;
    initPlayer();
    return true;
}

void GamePlayerPet::initPlayer() {
    const std::string first = frameName(portraitId, 1, 101);
    eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(first);
    if (portraitSprite) {
        if (frame) portraitSprite->setSpriteFrame(frame);
        portraitSprite->setVisible(true);
    } else {
        // Without its first frame the portrait starts empty and shows whatever frames exist.
        portraitSprite = frame ? eng::Sprite::createWithSpriteFrame(frame) : eng::Sprite::create();
        portraitSprite->setPosition(eng::Vec2::ZERO);
        addChild(portraitSprite);
    }
    ring = eng::Sprite::create(kRingFile);
    if (ring) {
        ring->setPosition(eng::Vec2::ZERO);
        ring->setScale(kRingScale);
        // A quarter turn per 0.5 s step makes a full turn in 2 s.
        ring->runAction(eng::RepeatForever::create(eng::RotateBy::create(kRingTurnTime, 90)));
        addChild(ring);
    } else {
        eng::log("GamePlayerPet: the ring \"%s\" is missing", kRingFile);
    }
    initPlayerAnimation();
}

void GamePlayerPet::initPlayerAnimation() {
    // Empties the lists first, so that a repeated call does not append the same frames again.
    releaseFrames();
    auto* cache = eng::SpriteFrameCache::getInstance();
    std::vector<eng::SpriteFrame*>* lists[] = {&framesA, &framesB, &framesC, &framesD};
    for (int part = 1; part <= 4; ++part) {
        int missing = 0;
        for (int k = 101; k <= kLastIndex[part - 1]; ++k) {
            eng::SpriteFrame* frame = cache->getSpriteFrameByName(frameName(portraitId, part, k));
            if (!frame) {
                ++missing;
                continue;
            }
            // The retain keeps the frame alive even if the cache drops it while the lists still
            // point to it.
            frame->retain();
            lists[part - 1]->push_back(frame);
        }
        if (missing > 0) {
            // The total is the last index less 100, as the runs start at 101: 108 gives 8 frames.
            eng::log("GamePlayerPet: %d of the %d \"player%d_normal%d_\" frames are missing; left out", missing,
                     kLastIndex[part - 1] - 100, portraitId, part);
        }
    }
    doNormal();
}

// With all frames present the cycle is 8 + 16 + 8 + 11 = 43 frames at 0.08 s, 3.44 s, plus four
// pauses of 0.5 s.
void GamePlayerPet::doNormal() {
    std::vector<eng::FiniteTimeAction*> cycle;
    bool anyFrame = false;
    for (const auto* frames : {&framesA, &framesB, &framesC, &framesD}) {
        if (!frames->empty()) {
            cycle.push_back(eng::Animate::create(eng::Animation::createWithSpriteFrames(*frames, kFrameDelay)));
            anyFrame = true;
        }
        // Added for an empty run too, so a missing run costs its frames but not its pause.
        cycle.push_back(eng::DelayTime::create(kPauseAfterRun));
    }
    if (anyFrame && portraitSprite) {
        portraitSprite->runAction(eng::RepeatForever::create(eng::Sequence::create(cycle)));
    }
    // Down 10, back, up 10, back: the offsets add up to zero, so repeating does not make the node
    // drift. It runs on the node itself, so the portrait and ring move together.
    runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::EaseSineOut::create(eng::MoveBy::create(kBobStepTime, eng::Vec2(0, -kBobHeight))),
        eng::EaseSineIn::create(eng::MoveBy::create(kBobStepTime, eng::Vec2(0, kBobHeight))),
        eng::EaseSineOut::create(eng::MoveBy::create(kBobStepTime, eng::Vec2(0, kBobHeight))),
        eng::EaseSineIn::create(eng::MoveBy::create(kBobStepTime, eng::Vec2(0, -kBobHeight))))));
}

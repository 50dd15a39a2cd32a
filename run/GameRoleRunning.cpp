/*
 * Moves and draws a player character that computes its own gravity. Each frame shifts the node
 * left and its box right by the same 5 px, updates the streak's point and, outside sprint, flight
 * and death, walks the box along its vertical speed until it meets the ground. Commands start the
 * matching actions: the box carries place and height, the inner node bobs, spins and sinks, and
 * the sprite plays the frames. A jump command only spins the picture; the caller supplies the
 * upward speed with setRoleSpeed. Landing issues the run command, whose action is also the one
 * place that clears isDead.
 */
#include "run/GameRoleRunning.h"

#include <cmath>

#include "core/data/FormatString.h"
#include "core/save/UserData.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/nodes/Animation.h"
#include "engine/nodes/MotionStreak.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "run/GameRole.h"

namespace {

constexpr eng::Size kBoxSize(30, 70);
constexpr eng::Vec2 kInnerCentre(15, 35);
constexpr float kStartY = 142;
constexpr int kChildZ = 10;
constexpr float kIdleFrameTime = 0.08f;
constexpr float kEatFrameTime = 0.1f;
constexpr float kIdlePause = 0.5f;
constexpr float kShift = 5;  // the role node goes left and the box right by this each frame
// A frame walks at most this many steps: a huge speed ends its frame there rather than hanging.
constexpr int kMaxSteps = 10000;

// Frames 101..last of "player<id><infix><n>.png"; missing ones are left out with a log line.
std::vector<eng::SpriteFrame*> retainedFrames(int assetId, const char* infix, int last) {
    auto* cache = eng::SpriteFrameCache::getInstance();
    std::vector<eng::SpriteFrame*> frames;
    for (int n = 101; n <= last; ++n) {
        const std::string name = formatString("player%d%s%d.png", assetId, infix, n);
        eng::SpriteFrame* frame = cache->getSpriteFrameByName(name);
        if (!frame) {
            eng::log("GameRoleRunning: no sprite frame \"%s\"; left out", name.c_str());
            continue;
        }
        // Each listed frame carries one retain, which the destructor gives back; a frame stored
        // without it would be released once too often.
        frame->retain();
        frames.push_back(frame);
    }
    return frames;
}

}  // namespace

GameRoleRunning* GameRoleRunning::create() { return eng::create<GameRoleRunning>(); }

GameRoleRunning::~GameRoleRunning() {
    for (auto* list : {&normalFrames[0], &normalFrames[1], &normalFrames[2], &normalFrames[3], &eatFrames}) {
        for (eng::SpriteFrame* frame : *list) frame->release();
    }
}

bool GameRoleRunning::init() {
    if (!eng::Node::init()) return false;
    visibleSize = eng::Director::getInstance()->getVisibleSize();
    assetId = GameHelper::getRolePetId(UserData::getInstance()->getUserRoleID());
    // assetId is read first because the frame names contain it; the box must exist before the
    // outlines take its size, and the idle lists must be filled before the run command reaches
    // doNormal.
    initRoleInfo();
    initPlayerAnimation();
    initRoleOBB2d();
    setRoleState(11);
    scheduleUpdate();
    return true;
}

void GameRoleRunning::initRoleInfo() {
    roleBox = eng::Node::create();
    roleBox->setContentSize(kBoxSize);
    roleBox->setAnchorPoint(eng::Vec2(0.5f, 0));
    roleBox->setPosition(-150, kStartY);
    addChild(roleBox, kChildZ);

    innerNode = eng::Node::create();
    innerNode->setContentSize(kBoxSize);
    innerNode->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    innerNode->setPosition(kInnerCentre);
    roleBox->addChild(innerNode, kChildZ);

    const std::string first = formatString("player%d_normal1_101.png", assetId);
    roleSprite = eng::Sprite::createWithSpriteFrameName(first);
    if (!roleSprite) {
        // Unseen, the role still moves and collides.
        eng::log("GameRoleRunning: no sprite frame \"%s\"; the role runs without a picture", first.c_str());
        // Other methods use roleSprite without a null check, so an empty sprite takes its place.
        roleSprite = eng::Sprite::create();
    }
    roleSprite->setPosition(kInnerCentre);
    innerNode->addChild(roleSprite);

    const std::string trail = formatString("res/scattered/streak_%d.png", 1);
    eng::Texture2D* texture = eng::TextureCache::getInstance()->addImage(trail);
    if (!texture) eng::log("GameRoleRunning: no image \"%s\"; the trail is drawn plain", trail.c_str());
    roleStreak = eng::MotionStreak::create(0.3f, 1, 71, eng::Color3B(255, 255, 255), texture);
    roleStreak->setPosition(innerNode->getPosition());
    roleStreak->setFastMode(false);
    addChild(roleStreak);

    comeOnTheStageAnimation();
}

void GameRoleRunning::comeOnTheStageAnimation() {
    roleBox->runAction(eng::MoveTo::create(4.0f, eng::Vec2(visibleSize.width * 3 / 10, kStartY)));
}

void GameRoleRunning::initPlayerAnimation() {
    const struct {
        const char* infix;
        int last;
    } loops[4] = {{"_normal1_", 108}, {"_normal2_", 116}, {"_normal3_", 108}, {"_normal4_", 111}};
    for (int i = 0; i < 4; ++i) normalFrames[i] = retainedFrames(assetId, loops[i].infix, loops[i].last);
    eatFrames = retainedFrames(assetId, "_eat_", 102);
}

void GameRoleRunning::initRoleOBB2d() {
    shapes = std::make_unique<RoleShapes>(roleBox->getContentSize());
    refreshCollionPoints();
}

// ---- Commands ---------------------------------------------------------------------------------

void GameRoleRunning::setRoleState(int command) {
    // A jump is handled ahead of the own-state check, so command 10 in state 10 restarts the spin.
    // It also takes the role out of sprint or flight, where gravity is off.
    if (command == 10) {
        roleJumpAction();
        roleState = 10;
        return;
    }
    // There is no entry for 0: only roleDeath sets the dead state, and from there 11 to 13 are all
    // accepted.
    void (GameRoleRunning::*action)() = command == 11   ? &GameRoleRunning::roleRunningAction
                                        : command == 12 ? &GameRoleRunning::roleSprintAction
                                        : command == 13 ? &GameRoleRunning::roleFlyAction
                                                        : nullptr;
    if (!action || roleState == command) return;
    (this->*action)();
    roleState = command;
}

eng::Vec2 GameRoleRunning::getRolePosint() const {
    const eng::Vec2 world = convertToWorldSpace(roleBox->getPosition());
    return getParent() ? getParent()->convertToNodeSpace(world) : world;
}

// This rectangle is in the node's own space, where the box's x grows by 5 each frame; in the
// result of getRolePosint the two shifts cancel out.
eng::Rect GameRoleRunning::getRoleBoundingBox() const { return roleBox->getBoundingBox(); }

// ---- Frame update -----------------------------------------------------------------------------

void GameRoleRunning::update(float /*dt*/) {
    // With the node at -500 and the box at 788, the box stands at 288 in the parent; the next
    // frame's -505 and 793 give 288 again. In the node's own space the box still advances, so the
    // streak's point moves and leaves a trail.
    setPositionX(getPositionX() - kShift);
    roleBox->setPositionX(roleBox->getPositionX() + kShift);
    if (eng::Node* streakParent = roleStreak->getParent()) {
        const eng::Vec2 world = innerNode->getParent()->convertToWorldSpace(innerNode->getPosition());
        roleStreak->setPosition(streakParent->convertToNodeSpace(world));
    }
    // Sprint, flight and death hold the height; roleSpeed is not changed here meanwhile and
    // applies as it stands once gravity returns.
    if (roleState == 12 || roleState == 13 || isDead) return;
    fall();
}

void GameRoleRunning::fall() {
    roleSpeed += acceleration;
    // With infinity or NaN, `last` below would never come true and the box could walk all 10000
    // steps, 15000 px.
    if (!std::isfinite(roleSpeed)) {
        eng::log("GameRoleRunning: the vertical speed is not a number; it stands still");
        roleSpeed = 0;
    }
    const float y0 = roleBox->getPositionY();
    const float step = roleSpeed < 0 ? -kStep : kStep;
    float walked = 0;
    for (int i = 0; i < kMaxSteps; ++i) {
        walked += step;
        // The final step takes the exact speed, not the step grid: at 19.8 the walk goes 1.5, 3
        // and so on to 19.5, then ends at 19.8 instead of 21.
        const bool last = std::fabs(walked) >= std::fabs(roleSpeed);
        const float y = y0 + (last ? roleSpeed : walked);
        // A role at rest passes here every frame too: with the default figures its speed goes from
        // 0 to -1.2, 140.8 is below 142, and land restores both.
        if (y < groundHeight) {
            land();
            return;
        }
        roleBox->setPositionY(y);
        if (last) return;
    }
}

void GameRoleRunning::land() {
    // While the role rests, setRoleState ignores 11 in state 11, so the bob is not restarted every
    // frame; after a jump the command ends the spin and starts the bob.
    roleSpeed = 0;
    setRoleState(11);
    roleBox->setPositionY(groundHeight);
}

// ---- Actions ----------------------------------------------------------------------------------

void GameRoleRunning::roleRunningAction() {
    isDead = false;
    innerNode->stopAllActions();
    // The bob consists of relative moves, so it has to start from the centre: y goes 35, 15, 35,
    // 55, 35. The moves add up to zero, so repeats do not drift.
    innerNode->setPosition(kInnerCentre);
    innerNode->setRotation(0);
    innerNode->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::EaseSineOut::create(eng::MoveBy::create(0.2f, eng::Vec2(0, -20))),
        eng::EaseSineIn::create(eng::MoveBy::create(0.2f, eng::Vec2(0, 20))),
        eng::EaseSineOut::create(eng::MoveBy::create(0.2f, eng::Vec2(0, 20))),
        eng::EaseSineIn::create(eng::MoveBy::create(0.2f, eng::Vec2(0, -20))))));
    doNormal();
    innerNode->removeChildByTag(kSlideTag);
}

void GameRoleRunning::doNormal() {
    // Stopped first so that two idle loops never run on the sprite together. With all frames
    // present one cycle lasts 43 × 0.08 + 4 × 0.5 = 5.44 s.
    roleSprite->stopActionByTag(kIdleActionTag);
    std::vector<eng::FiniteTimeAction*> cycle;
    bool anyFrame = false;
    for (const auto& frames : normalFrames) {
        // A loop whose frames are all missing leaves only its pause.
        if (!frames.empty()) {
            cycle.push_back(eng::Animate::create(eng::Animation::createWithSpriteFrames(frames, kIdleFrameTime)));
            anyFrame = true;
        }
        cycle.push_back(eng::DelayTime::create(kIdlePause));
    }
    if (!anyFrame) return;
    eng::Action* idle = eng::RepeatForever::create(eng::Sequence::create(cycle));
    idle->setTag(kIdleActionTag);
    roleSprite->runAction(idle);
}

void GameRoleRunning::playEatFrames() {
    // The idle loop does not resume by itself after the eat frames; doNormal, called by the run
    // action, brings it back.
    roleSprite->stopActionByTag(kIdleActionTag);
    if (!eatFrames.empty()) {
        roleSprite->runAction(eng::Animate::create(eng::Animation::createWithSpriteFrames(eatFrames, kEatFrameTime)));
    }
}

void GameRoleRunning::roleJumpAction() {
    innerNode->stopActionByTag(kSpinTag);
    // The turn of 360° is relative, so without this reset a jump begun 120° into a spin would end
    // tilted by 120°.
    innerNode->setRotation(0);
    eng::Action* spin = eng::RotateBy::create(roleJumpTime, 360);
    spin->setTag(kSpinTag);
    innerNode->runAction(spin);
    innerNode->setPositionY(innerNode->getContentSize().height * 0.5f);
    innerNode->removeChildByTag(kSlideTag);
}

void GameRoleRunning::roleSprintAction() {
    innerNode->stopAllActions();
    innerNode->setRotation(0);
    playEatFrames();
    innerNode->runAction(eng::EaseSineIn::create(eng::MoveTo::create(0.2f, eng::Vec2(innerNode->getPositionX(), 20))));
    addSprintEffect();
}

void GameRoleRunning::roleFlyAction() {
    innerNode->stopAllActions();
    innerNode->setPositionY(innerNode->getContentSize().height * 0.5f);
    // flyPosY is the height of the box's middle, while the box is anchored at its bottom edge: 300
    // gives a y of 265.
    const float target = flyPosY - roleBox->getContentSize().height * 0.5f;
    if (flyTime == 0) {
        roleBox->setPositionY(target);
        return;
    }
    roleBox->runAction(eng::MoveTo::create(flyTime, eng::Vec2(roleBox->getPositionX(), target)));
    innerNode->removeChildByTag(kSlideTag);
}

void GameRoleRunning::touchNoteAction() {
    innerNode->stopAllActions();
    innerNode->setRotation(0);
    playEatFrames();
}

// Unlike touchNoteAction, this leaves a bob or spin of the inner node running.
void GameRoleRunning::touchNormalNoteAction() { playEatFrames(); }

void GameRoleRunning::addSprintEffect() {
    eng::ParticleSystemQuad* slide = eng::ParticleSystemQuad::create("res/gaming/particle/slide.plist");
    if (!slide) return;
    slide->setTag(kSlideTag);
    const eng::Size size = roleSprite->getContentSize();
    slide->setPosition(roleSprite->getPositionX() + size.width * 0.5f, roleSprite->getPositionY() - size.height * 0.5f);
    slide->setScaleY(-1);
    innerNode->addChild(slide, kChildZ);
}

void GameRoleRunning::removeSprintEffect() { innerNode->removeChildByTag(kSlideTag); }

void GameRoleRunning::addFlyEffect() {
    addFlightRings(roleBox, eng::Vec2(kBoxSize.width * 0.5f + 50, kBoxSize.height * 0.5f));
}

void GameRoleRunning::roleDeath() {
    isDead = true;
    roleState = 0;
    innerNode->stopAllActions();
    innerNode->setRotation(0);
    innerNode->setPosition(kInnerCentre);
    roleSprite->runAction(eng::Spawn::create(eng::ScaleTo::create(0.5f, 0.1f), eng::RotateBy::create(0.5f, 1080),
                                             eng::FadeOut::create(0.5f)));
    roleStreak->setVisible(false);
}

void GameRoleRunning::roleResurrection() {
    innerNode->stopAllActions();
    // The spins of death and resurrection are three whole turns each, so neither changes the final
    // angle. isDead is not cleared here: gravity returns with the run action.
    roleSprite->runAction(eng::Spawn::create(eng::ScaleTo::create(0.5f, 1.0f), eng::RotateBy::create(0.5f, 1080),
                                             eng::FadeIn::create(0.5f)));
    roleStreak->setVisible(true);
}

void GameRoleRunning::resurgence(bool overLongNote, float speed, float y, float duration) {
    if (overLongNote) {
        roleBox->setPositionY(y - roleBox->getContentSize().height * 0.5f);
        // A track that does not move, or a speed that is no number, flies at once.
        const float t = speed > 0 && std::isfinite(speed) ? std::fabs(flyPosY) / speed / 60 : 0;
        // The distance over the speed gives frames, and 60 frames make a second: 300 px at 5 px a
        // frame take 1 s. A tiny speed can overflow to infinity, which also becomes 0. flyTime
        // must be set before command 13, whose action reads it.
        flyTime = std::isfinite(t) ? t : 0;
        setRoleState(13);
        return;
    }
    // This branch only lifts: a box already above y stays where it is.
    if (roleBox->getPositionY() > y) return;
    // At 1 s or longer the box is placed at once; only shorter durations are animated.
    if (duration >= 1) {
        roleBox->setPositionY(y);
    } else {
        roleBox->runAction(eng::MoveTo::create(duration, eng::Vec2(roleBox->getPositionX(), y)));
    }
}

void GameRoleRunning::gameFinish() {
    // Called directly because command 11 would do nothing in state 11; roleState keeps its value.
    roleRunningAction();
    runAction(eng::MoveTo::create(2.5f, eng::Vec2(getPositionX() + visibleSize.width / 0.8f + 50, getPositionY())));
}

// ---- Collision outlines -----------------------------------------------------------------------

void GameRoleRunning::refreshCollionPoints() { shapes->refresh(*roleBox); }

OBB2d* GameRoleRunning::getCollidRoleOBB2d() { return shapes->get(runningRoleShapeForState(roleState)); }

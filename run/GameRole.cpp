/*
 * Drives the running character through one box node that carries the skeleton and the effects and
 * from which the collision outlines are refreshed, so moving the box moves the role. Commands pass
 * through a rule table that may refuse them in the present state; an accepted one sets a numbered
 * state, which selects both the animation and the outline. Walking on, flying and finishing are
 * timed moves of the box, not work done each frame. A game over pauses those moves and the
 * skeleton, and a resume or a revive sets them going again. A role without a skeleton still keeps
 * its states, moves and outlines.
 */
#include "run/GameRole.h"

#include <cmath>

#include "core/data/FormatString.h"
#include "core/save/UserData.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/nodes/Animation.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/spine/SkeletonAnimation.h"

namespace {

constexpr eng::Size kBoxSize(30, 70);
constexpr float kStartY = 142;
// Sprinting puts the base of the box 5 px above the running height.
constexpr float kSprintY = 147;
constexpr float kSkeletonScale = 0.3f;
constexpr int kBoxZ = 10;

// One bit per state, so a set of states fits in one mask. The state must be from 0 to 31 for the
// shift to be defined.
constexpr unsigned bit(int state) { return 1u << state; }

// Indexed by state, so the order of the rows matters. %d is filled with a jump variant from 1 to
// 3, and the flag tells whether the animation loops.
const RoleStateAnimation kStateAnimations[] = {
    {"run", true},       // 0 run
    {"jump%d", false},   // 1 jump
    {"jump%d", false},   // 2 second jump
    {"jump%d_2", false}, // 3 fall
    {"run", true},       // 4 tempo run
    {"fly1", true},      // 5 fly
    {"Sprint1", true},   // 6 sprint
    {"fly0", false},     // 7 take-off
};

// Each row holds a command, the state it leads to and the mask of states that refuse it. Command
// 13 has an inverted mask: the second jump is accepted only from states 1 and 3, a jump or a fall.
// Command 15 is refused while falling and in the tempo run.
const RoleCommandRule kCommandRules[] = {
    {10, 1, bit(1)},
    {11, 4, bit(4)},
    {12, 5, bit(5)},
    {13, 2, ~(bit(1) | bit(3))},
    {14, 6, bit(6)},
    {15, 3, bit(3) | bit(4)},
    {19, 7, bit(7)},
};
// Used for each command the table does not list: back to running, unless the role is already in
// state 0.
constexpr RoleCommandRule kRunRule{0, 0, bit(0)};

}  // namespace

// A state outside 0 to 7 gets the run animation instead of reading past the table.
const RoleStateAnimation& roleStateAnimation(int state) {
    return state >= 0 && state < 8 ? kStateAnimations[state] : kStateAnimations[0];
}

const RoleCommandRule& roleCommandRule(int command) {
    for (const RoleCommandRule& rule : kCommandRules) {
        if (rule.command == command) return rule;
    }
    return kRunRule;
}

GameRole* GameRole::create() { return eng::create<GameRole>(); }

GameRole::~GameRole() = default;

bool GameRole::init() {
    if (!eng::Node::init()) return false;
    // Read before initRoleData, whose walk onto the stage takes its target from the visible width.
    visibleSize = eng::Director::getInstance()->getVisibleSize();
    flyPosY = kStartY;
    initRoleData();
    return true;
}

// Empty because the motion comes from actions on the box and from the skeleton's own animation.
void GameRole::update(float /*dt*/) {}

void GameRole::initRoleData() {
    roleBox = eng::Node::create();
    roleBox->setTag(kBoxTag);
    roleBox->setContentSize(kBoxSize);
    // Anchored at the bottom middle, so the box's position is the point where the role stands. It
    // starts off the left edge, at x = −150.
    roleBox->setAnchorPoint(eng::Vec2(0.5f, 0));
    roleBox->setPosition(-150, kStartY);
    addChild(roleBox, kBoxZ);
    // Needs the box to have its size already, since the outlines are built from it.
    initRoleOBB2d();

    const int roleId = UserData::getInstance()->getUserRoleID();
    const std::string base = GameHelper::getAnimationFileName(roleId);
    runAnimationName = "run";
    curAnimationName = "run";
    // A missing skeleton is logged, not treated as an error, so code that uses the skeleton has to
    // test it for null first.
    if (base.empty()) {
        eng::log("GameRole: role %d has no running skeleton; it runs without one", roleId);
    } else {
        skeleton = eng::spine::SkeletonAnimation::createWithJsonFile(base + ".json", base + ".atlas", 1);
        if (!skeleton) eng::log("GameRole: the skeleton \"%s\" cannot be read; the role runs without one", base.c_str());
    }
    if (skeleton) {
        skeleton->setPosition(kBoxSize.width * 0.5f, 0);
        skeleton->setAnimation(0, runAnimationName, true);
        roleBox->addChild(skeleton, kBoxZ);
        skeleton->setScale(kSkeletonScale);
    }
    comeOnTheStageAnimation();
    scheduleUpdate();
}

// Takes 4 s to reach 3/10 of the width, the same x as the track's hit line: from −150 to 300 on a
// width of 1000. The skeleton plays at normal speed until it arrives, then at the running scale.
void GameRole::comeOnTheStageAnimation() {
    if (skeleton) skeleton->setTimeScale(1.0f);
    roleBox->runAction(eng::Sequence::create(
        eng::MoveTo::create(4.0f, eng::Vec2(visibleSize.width * 3 / 10, roleBox->getPositionY())),
        eng::CallFunc::create([this]() {
            if (skeleton) skeleton->setTimeScale(kRunTimeScale);
        })));
}

// ---- Commands ---------------------------------------------------------------------------------

void GameRole::setRoleState(int command) {
    // The time scale changes even when the command is then refused.
    setAnimationTimeScale(command == 11 ? actionTimeScale : kRunTimeScale);
    const RoleCommandRule& rule = roleCommandRule(command);
    // A refused command leaves the state, the box and the animation as they were. The range test
    // keeps the shift inside bit() defined.
    if (roleState >= 0 && roleState < 32 && (rule.refusedIn & bit(roleState))) return;
    const RoleStateAnimation& look = roleStateAnimation(rule.newState);
    // A fall reuses the number of the last first jump, so its animation matches: with jumpIndex 2
    // the jump plays "jump2" and the fall "jump2_2". The second jump draws its own number and does
    // not store it.
    int variant = jumpIndex;
    if (rule.newState == 1) {
        // The remainder is 0 to 2, so the index is 1 to 3.
        jumpIndex = static_cast<int>(eng::Random::nextU32() % 3) + 1;
        variant = jumpIndex;
    } else if (rule.newState == 2) {
        variant = eng::Random::range(1, 3);
    }
    // Only the entry is handled here. Leaving the sprint does not remove its effects or lower the
    // box; that takes separate calls such as removeSprintEffect and setRolePosY.
    if (rule.newState == 6) {
        roleBox->setPositionY(kSprintY);
        addSprintEffect();
    }
    // Names without %d simply ignore the variant.
    enterState(rule.newState, formatString(look.animation, variant), look.loop);
}

// Changes the state without asking the command rules, which is how resurgence forces the flight.
void GameRole::enterState(int state, const std::string& animation, bool loop) {
    roleState = state;
    // curAnimationName must still hold the old name here, because playAction takes it as the
    // animation to mix from.
    playAction(curAnimationName.c_str(), animation.c_str(), loop);
    curAnimationName = animation;
}

void GameRole::playAction(const char* from, const char* to, bool loop) {
    // Without a skeleton only the picture is missing: enterState still records the state and the
    // animation name.
    if (!skeleton) return;
    // Clears what the previous animation left changed on the bones and slots before the new one
    // starts.
    skeleton->setToSetupPose();
    skeleton->setAnimation(0, to, loop);
    skeleton->setMix(from, to, kMixSeconds);
}

eng::Vec2 GameRole::getRolePos() const { return roleBox->getPosition(); }

eng::Rect GameRole::getRoleBoundingBox() const { return roleBox->getBoundingBox(); }

void GameRole::setRolePosY(float y) { roleBox->setPositionY(y); }

void GameRole::setRolePoint(eng::Vec2 point) {
    if (roleBox) roleBox->setPosition(point);
}

// Hides the skeleton only; effects attached to the box stay visible.
void GameRole::setRoleVisible(bool visible) {
    if (skeleton) skeleton->setVisible(visible);
}

// A tempo of 128 gives 1.5 and one of 160 gives 1.875. The value is only stored here and reaches
// the skeleton with the next command 11.
void GameRole::setActionTimeScale(float bpm) { actionTimeScale = bpm * (1.0f / 128) * 1.5f; }

void GameRole::setAnimationTimeScale(float scale) {
    if (skeleton) skeleton->setTimeScale(scale);
}

// ---- Flight -----------------------------------------------------------------------------------

float GameRole::flyTargetY(float y) const { return y - (roleBox->getContentSize().height / 2 + 25); }

// Zero means no flight height and is ignored. The box stands 60 below the given height, half its
// own 70 plus 25, so y = 300 puts it at 240. A time of zero places it at once.
void GameRole::setFlyPosY(float y, float time) {
    if (y == 0) return;
    // Keeps the height as given, not the box's own, so resurgence can convert it again with
    // flyTargetY.
    flyPosY = y;
    if (time != 0) {
        roleBox->runAction(eng::MoveTo::create(time, eng::Vec2(roleBox->getPositionX(), flyTargetY(y))));
    } else {
        roleBox->setPositionY(flyTargetY(y));
    }
}

// Unlike setFlyPosY, this also accepts a height of zero and uses a timed move whatever the time.
void GameRole::updateFlyPosY(float y, float time) {
    flyPosY = y;
    roleBox->runAction(eng::MoveTo::create(time, eng::Vec2(roleBox->getPositionX(), flyTargetY(y))));
}

// ---- Effects ----------------------------------------------------------------------------------

void GameRole::addTouchEffect(NoteObj* /*note*/) {
    // The effects of the previous hit go first, so quick hits do not pile up sprites on the box.
    for (int tag : {kPickEffectTag, kTouchRingTag}) {
        if (eng::Node* old = roleBox->getChildByTag(tag)) {
            old->stopAllActions();
            roleBox->removeChild(old);
        }
    }
    const eng::Vec2 at(kBoxSize.width * 0.5f, kBoxSize.height * 0.5f + 20);
    if (eng::Sprite* pick = eng::Sprite::create("image/RoleEffect/pickEffect_1.png")) {
        pick->setScale(0.3f);
        pick->setTag(kPickEffectTag);
        pick->setOpacity(150);
        pick->setPosition(at);
        eng::Animation* animation = eng::AnimationCache::getInstance()->getAnimation("pickEffect");
        // If the animation is not in the cache, the sprite removes itself straight away instead of
        // staying on the role as a still picture.
        if (animation) {
            pick->runAction(eng::Sequence::create(eng::Animate::create(animation), eng::RemoveSelf::create()));
        } else {
            pick->runAction(eng::RemoveSelf::create());
        }
        roleBox->addChild(pick);
    }
    if (eng::Sprite* ring = eng::Sprite::create("res/image/RoleEffect/touch.png")) {
        ring->setTag(kTouchRingTag);
        ring->setPosition(at);
        ring->setOpacity(255);
        ring->setRotation(45);
        ring->setScale(0.5f);
        // Grows from 0.5 to 1.5 while fading out over 0.2 s, then removes itself.
        ring->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::ScaleTo::create(0.2f, 1.5f), eng::FadeOut::create(0.2f)), eng::RemoveSelf::create()));
        roleBox->addChild(ring);
    }
}

void GameRole::addEffect() {
    eng::ParticleSystemQuad* boom = eng::ParticleSystemQuad::create("res/gaming/particle/boom.plist");
    if (!boom) return;
    // The tag is how removeEffect and removeRunEffects find the particles again.
    boom->setTag(kBoomTag);
    boom->setPosition(kBoxSize.width, kBoxSize.height * 0.5f);
    roleBox->addChild(boom, 12);
}

void GameRole::removeEffect() { roleBox->removeChildByTag(kBoomTag); }

void GameRole::addSprintEffect() {
    // Without a skeleton this is the point where one would have stood, (15, 0), so the particles
    // start at (50, 0) either way.
    const eng::Vec2 feet = skeleton ? skeleton->getPosition() : eng::Vec2(kBoxSize.width * 0.5f, 0);
    if (eng::ParticleSystemQuad* slide = eng::ParticleSystemQuad::create("res/gaming/particle/slide.plist")) {
        slide->setTag(kSlideTag);
        slide->setPosition(feet.x + 35, feet.y);
        roleBox->addChild(slide, kBoxZ);
    }
    if (eng::Sprite* streak = eng::Sprite::create("res/image/RoleEffect/sprint.png")) {
        streak->setTag(kSprintImageTag);
        streak->setPosition(kBoxSize.width, kBoxSize.height * 0.5f);
        roleBox->addChild(streak);
    }
}

void GameRole::removeSprintEffect() {
    roleBox->removeChildByTag(kSlideTag);
    roleBox->removeChildByTag(kSprintImageTag);
}

// Draws the ring in two parts, at z 0 and z 11. The skeleton is at z 10 between them, so the role
// appears to pass through the ring.
void addFlightRings(eng::Node* box, const eng::Vec2& at) {
    const struct {
        const char* file;
        eng::Vec2 anchor;
        int z;
    } rings[] = {{"res/image/RoleEffect/flight_ring_01.png", {0, 0.5f}, 0},
                 {"res/image/RoleEffect/flight_ring_02.png", {1, 0.5f}, 11}};
    for (const auto& r : rings) {
        eng::Sprite* ring = eng::Sprite::create(r.file);
        if (!ring) continue;
        ring->setAnchorPoint(r.anchor);
        ring->setPosition(at);
        ring->setScale(0.2f);
        box->addChild(ring, r.z);
        // The rings drift 170 px left in 0.5 s. The fade waits 0.2 s and lasts 0.3 s, so it ends
        // with the drift, and then they remove themselves.
        ring->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::ScaleTo::create(0.4f, 1.0f), eng::MoveBy::create(0.5f, eng::Vec2(-170, 0)),
                               eng::Sequence::create(eng::DelayTime::create(0.2f), eng::FadeOut::create(0.3f))),
            eng::RemoveSelf::create()));
    }
}

void GameRole::addFlyEffect() {
    addFlightRings(roleBox, eng::Vec2(kBoxSize.width * 0.5f + 50, kBoxSize.height * 0.5f + 25));
}

void GameRole::removeRunEffects() {
    roleBox->removeChildByTag(kSlideTag);
    roleBox->removeChildByTag(kSprintImageTag);
    roleBox->removeChildByTag(kBoomTag);
}

// ---- Run moves --------------------------------------------------------------------------------

void GameRole::gameOver() {
    if (skeleton) {
        skeleton->setVisible(false);
        skeleton->pause();  // its animation and actions stop
    }
    // The box's moves are paused, not stopped, so that gameResume can let them continue.
    roleBox->getActionManager()->pauseTarget(roleBox);
    removeRunEffects();
}

void GameRole::gameResume(bool keepPosition) {
    if (skeleton) {
        skeleton->setVisible(true);
        skeleton->resume();
        skeleton->setScale(kSkeletonScale);
    }
    roleBox->getActionManager()->resumeTarget(roleBox);
    // Without keepPosition the role goes back to the hit line at running height. A revive passes
    // true because it chooses the height itself.
    if (!keepPosition) roleBox->setPosition(visibleSize.width * 3 / 10, kStartY);
    removeRunEffects();
}

void GameRole::resurgence(bool overLongNote, float speed, float y, float duration) {
    isResurgence = true;
    gameResume(true);
    if (overLongNote) {
        roleBox->setPositionY(flyTargetY(y));
        // The role starts at the height of the long note and climbs or sinks to the stored flight
        // height. With flyPosY at 300 and a speed of 5 this takes 300 / 5 / 60 = 1 s.
        if (flyPosY != 0) {
            // At once when the track does not move, rather than never.
            const float t = speed > 0 ? std::fabs(flyPosY) / speed / 60 : 0;
            if (t == 0) {
                roleBox->setPositionY(flyTargetY(flyPosY));
            } else {
                roleBox->runAction(eng::MoveTo::create(t, eng::Vec2(roleBox->getPositionX(), flyTargetY(flyPosY))));
            }
        }
        setAnimationTimeScale(kRunTimeScale);
        // A role already flying is left alone, so that its looping animation does not start over.
        if (roleState != 5) enterState(5, "fly1", true);
        removeRunEffects();
        isResurgence = false;
        return;
    }
    // Here y is the height of the box itself. A role already above it stays there, a duration
    // under 1 s becomes a timed move, and a longer one is skipped by placing the role at once.
    // isResurgence stays true only during the timed move.
    if (roleBox->getPositionY() > y) {
        isResurgence = false;
    } else if (duration < 1) {
        roleBox->runAction(eng::Sequence::create(eng::MoveTo::create(duration, eng::Vec2(roleBox->getPositionX(), y)),
                                                 eng::CallFunc::create([this]() { isResurgence = false; })));
    } else {
        isResurgence = false;
        roleBox->setPositionY(y);
    }
}

// Runs out past the right edge in 2.5 s: on a width of 1000 the target is 1000 / 0.8 + 50 = 1300.
void GameRole::gameFinish() {
    roleBox->runAction(
        eng::MoveTo::create(2.5f, eng::Vec2(visibleSize.width / 0.8f + 50, roleBox->getPositionY())));
}

// ---- Collision outlines -----------------------------------------------------------------------

void GameRole::initRoleOBB2d() {
    shapes = std::make_unique<RoleShapes>(roleBox->getContentSize());
    normalRoleOBB2d = shapes->normal();
    jumpRoleOBB2d = shapes->jump();
    sprintRoleOBB2d = shapes->sprint();
    flyRoleOBB2d = shapes->fly();
    refreshCollionPoints();
}

// Moves of the box, such as setRolePosY or a running action, do not call this themselves, so the
// outlines follow only when it is called after them.
void GameRole::refreshCollionPoints() { shapes->refresh(*roleBox); }

// The outline is chosen from the state at the time of the call, so it changes as soon as
// enterState has run, without waiting for the animation to blend.
OBB2d* GameRole::getCollidRoleOBB2d() { return shapes->get(roleShapeForState(roleState)); }

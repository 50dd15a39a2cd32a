// A second player character, drawn with sprite-frame animations instead of a skeleton and
// trailed by a motion streak: a 30 × 70 box carrying an inner node (it bobs, spins and drops)
// with the frame-animated sprite, the four collision outlines of GameRole (RoleShapes), and
// gravity and landing in its own frame update, walked in 1.5 px steps. Nothing creates it yet.
// States: 0 dead, 10 jump, 11 run, 12 sprint, 13 fly. Pixels of its parent; speeds per frame;
// seconds. Owned by the scene graph; it retains the frames of its lists.
#pragma once

#include <memory>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "run/JumpSolver.h"
#include "run/RoleShapes.h"

class OBB2d;
namespace eng {
class MotionStreak;
class Sprite;
class SpriteFrame;
}  // namespace eng

class GameRoleRunning : public eng::Node {
public:
    static constexpr int kIdleActionTag = 5;
    static constexpr int kSlideTag = 154;
    static constexpr int kSpinTag = 155;
    static constexpr float kStep = 1.5f;
    // roleJumpTime until setRoleJumpTime: one spin lasts the standard jump's time in the air on
    // level ground (up at 21 px a frame under 1.2 px a frame², 35 frames).
    static constexpr float kDefaultJumpTime = 2 * kStandardJumpSpeed / 1.2f / 60;

    static GameRoleRunning* create();
    ~GameRoleRunning() override;
    bool init() override;
    void update(float dt) override;

    void initRoleInfo();
    void initPlayerAnimation();
    void initRoleOBB2d();
    void comeOnTheStageAnimation();

    // 10 jump (also in state 10: the spin starts again), 11 run, 12 sprint, 13 fly; each of 11
    // to 13 does nothing in its own state; any other command is ignored.
    void setRoleState(int command);
    int getRoleState() const { return roleState; }

    void setRoleSpeed(float speed) { roleSpeed = speed; }
    void setAcceleration(float value) { acceleration = value; }
    void setGroundHeight(float y) { groundHeight = y; }
    void setRoleJumpTime(float seconds) { roleJumpTime = seconds; }
    // time 0: the fly height is taken at once.
    void setRoleFlyPosY(float y, float time) {
        flyPosY = y;
        flyTime = time;
    }

    // The box's position in the space of this node's parent.
    eng::Vec2 getRolePosint() const;
    eng::Rect getRoleBoundingBox() const;

    void roleRunningAction();
    void doNormal();
    void roleJumpAction();
    void roleSprintAction();
    void roleFlyAction();
    void touchNoteAction();
    void touchNormalNoteAction();
    void addSprintEffect();
    void removeSprintEffect();
    void addFlyEffect();
    void roleDeath();
    void roleResurrection();
    // speed: the track's speed in px per frame; one that is not positive or not finite flies
    // at once.
    void resurgence(bool overLongNote, float speed, float y, float duration);
    void gameFinish();

    void refreshCollionPoints();
    OBB2d* getCollidRoleOBB2d();
    OBB2d* getDrawRoleOBB2d() { return getCollidRoleOBB2d(); }
    OBB2d* getNormalRoleOBB2d() { return shapes->normal(); }

    int getAssetId() const { return assetId; }
    eng::Node* getRoleBox() const { return roleBox; }
    eng::Node* getInnerNode() const { return innerNode; }
    eng::Sprite* getRoleSprite() const { return roleSprite; }
    eng::MotionStreak* getRoleStreak() const { return roleStreak; }
    bool getIsDead() const { return isDead; }
    float getRoleSpeed() const { return roleSpeed; }
    float getGroundHeight() const { return groundHeight; }
    float getRoleJumpTime() const { return roleJumpTime; }
    float getFlyTime() const { return flyTime; }
    // Idle loops 1 to 4.
    const std::vector<eng::SpriteFrame*>& getNormalFrames(int loop) const { return normalFrames[(loop - 1) & 3]; }
    const std::vector<eng::SpriteFrame*>& getEatFrames() const { return eatFrames; }

protected:
    friend class eng::Creator;
    GameRoleRunning() = default;

private:
    void playEatFrames();
    void fall();
    void land();

    eng::Size visibleSize;
    int assetId = 0;
    eng::Node* roleBox = nullptr;        // non-owning: a child of this node
    eng::Node* innerNode = nullptr;      // non-owning: a child of the box
    eng::Sprite* roleSprite = nullptr;   // non-owning: a child of the inner node
    eng::MotionStreak* roleStreak = nullptr;  // non-owning: a child of this node
    bool isDead = false;
    int roleState = 0;
    float roleSpeed = 0;
    float groundHeight = 142;
    float acceleration = -1.2f;
    float flyPosY = 0;
    float flyTime = 0;
    float roleJumpTime = kDefaultJumpTime;
    std::unique_ptr<RoleShapes> shapes;  // the four outlines: normal, jump, sprint, fly
    std::vector<eng::SpriteFrame*> normalFrames[4];  // retained
    std::vector<eng::SpriteFrame*> eatFrames;        // retained
};

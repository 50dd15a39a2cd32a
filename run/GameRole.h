// The player character of both play layers: a 30 × 70 box node carrying the chosen role's
// running skeleton and its effects, a state machine driven by command numbers, the four
// collision outlines (RoleShapes) and the freeze, resume, revive and finish moves. It applies no
// gravity: the play layer sets the box's height every frame. Pixels of its parent (the track
// container); seconds. Owned by the scene graph (a child of the track container at z 21).
#pragma once

#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "run/RoleShapes.h"

class NoteObj;
class OBB2d;
namespace eng {
namespace spine {
class SkeletonAnimation;
}
}  // namespace eng

// States: 0 run, 1 jump, 2 second jump, 3 fall, 4 tempo run, 5 fly, 6 sprint, 7 take-off.
// What a state plays on track 0 when it is entered; "%d" takes the jump variant.
struct RoleStateAnimation {
    const char* animation;
    bool loop;
};
const RoleStateAnimation& roleStateAnimation(int state);

// One row of the command table: the state it leads to and the states in which it is refused.
struct RoleCommandRule {
    int command;     // 10 jump, 11 tempo run, 12 fly, 13 second jump, 14 sprint, 15 fall, 19 take-off
    int newState;
    unsigned refusedIn;  // bit s set: refused in state s
};
// The rule of `command`; any number without a row acts as the run command (state 0).
const RoleCommandRule& roleCommandRule(int command);

// The fly rings a flight starts with, at `at` in `box`: each grows to full size, drifts 170
// back and fades out in 0.5 s, then goes (GameRole and GameRoleRunning).
void addFlightRings(eng::Node* box, const eng::Vec2& at);

class GameRole : public eng::Node {
public:
    static constexpr int kBoxTag = 257;
    static constexpr int kPickEffectTag = 278;
    static constexpr int kTouchRingTag = 279;
    static constexpr int kBoomTag = 125;
    static constexpr int kSlideTag = 154;
    static constexpr int kSprintImageTag = 155;
    static constexpr float kRunTimeScale = 1.5f;
    static constexpr float kMixSeconds = 0.2f;

    static GameRole* create();
    ~GameRole() override;
    bool init() override;
    void update(float dt) override;

    // ---- Commands and queries
    void setRoleState(int command);
    int getRoleState() const { return roleState; }
    eng::Vec2 getRolePos() const;
    eng::Rect getRoleBoundingBox() const;
    eng::Node* getRoleBoxNode() const { return roleBox; }
    void setRolePosY(float y);
    void setRolePoint(eng::Vec2 point);
    void setRoleVisible(bool visible);
    void setActionTimeScale(float bpm);
    void setAnimationTimeScale(float scale);
    void setFlyPosY(float y, float time);
    void setRoleFlyPosY(float y) { flyPosY = y; }
    void updateFlyPosY(float y, float time);

    // ---- Effects
    void addTouchEffect(NoteObj* note);
    void addEffect();
    void removeEffect();
    void addSprintEffect();
    void removeSprintEffect();
    void addFlyEffect();

    // ---- Run moves
    void gameOver();
    void gameResume(bool keepPosition);
    // speed: the note track's speed in pixels per frame.
    void resurgence(bool overLongNote, float speed, float y, float duration);
    void gameFinish();

    // ---- Collision outlines (kept by RoleShapes)
    void initRoleOBB2d();
    void refreshCollionPoints();
    OBB2d* getCollidRoleOBB2d();
    OBB2d* getDrawRoleOBB2d() { return getCollidRoleOBB2d(); }
    OBB2d* getNormalRoleOBB2d() { return normalRoleOBB2d; }

    void playAction(const char* from, const char* to, bool loop);
    void initRoleData();
    void comeOnTheStageAnimation();
    // Nothing calls these; they do nothing.
    void roleActionSprint() {}
    void roleActionJump(NoteObj* /*note*/, float /*value*/) {}
    void roleActionRun() {}
    void playGameOverAnimation() {}

    const eng::Size& getVisibleSize() const { return visibleSize; }
    float getFlyPosY() const { return flyPosY; }
    float getActionTimeScale() const { return actionTimeScale; }
    bool getIsResurgence() const { return isResurgence; }
    int getJumpIndex() const { return jumpIndex; }
    const std::string& getCurAnimationName() const { return curAnimationName; }
    const std::string& getRunAnimationName() const { return runAnimationName; }
    // Null when the role's skeleton files are missing: the role still runs, unseen.
    eng::spine::SkeletonAnimation* getSkeleton() const { return skeleton; }

protected:
    friend class eng::Creator;
    GameRole() = default;

private:
    float flyTargetY(float y) const;
    void enterState(int state, const std::string& animation, bool loop);
    void removeRunEffects();

    eng::Size visibleSize;
    eng::Node* roleBox = nullptr;  // non-owning: a child of this node
    float flyPosY = 0;
    int roleState = 4;
    float actionTimeScale = 1.5f;
    bool isResurgence = false;
    int jumpIndex = 1;
    // Into `shapes`, which owns the four outlines.
    OBB2d* normalRoleOBB2d = nullptr;
    OBB2d* jumpRoleOBB2d = nullptr;
    OBB2d* sprintRoleOBB2d = nullptr;
    OBB2d* flyRoleOBB2d = nullptr;
    std::string curAnimationName;
    std::string runAnimationName;
    eng::spine::SkeletonAnimation* skeleton = nullptr;  // non-owning: a child of the box
    std::unique_ptr<RoleShapes> shapes;
};

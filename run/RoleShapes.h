// The player character's four collision outlines (normal, jump, sprint, fly), built from its
// box node's content size and re-projected to world space before each collision test, and the
// choice of outline by character state. Pixels; the character (GameRole, GameRoleRunning)
// owns one RoleShapes and with it the four polygons.
#pragma once

#include "engine/base/AffineTransform.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "run/OBB2d.h"

enum class RoleShape { Normal, Jump, Sprint, Fly };

// GameRole's states: 1 jump and 3 fall use the jump outline, 5 fly, 6 sprint; every other
// state (run, second jump, tempo run, take-off...) the normal one.
RoleShape roleShapeForState(int state);
// GameRoleRunning's states: 10 jump, 12 sprint, 13 fly; any other the normal outline.
RoleShape runningRoleShapeForState(int state);

class RoleShapes {
public:
    // Outlines in the box's local space (origin at its bottom-left corner, whatever the
    // anchor), each a rectangle listed bottom-left, top-left, top-right, bottom-right.
    explicit RoleShapes(const eng::Size& boxSize);

    // Every outline's current vertices become its start vertices through boxToWorld (the box
    // node's node-to-world transform); all four are refreshed, whichever is selected.
    void refresh(const eng::AffineTransform& boxToWorld);
    // The same through the box node's current transform, its parents included.
    void refresh(const eng::Node& box) { refresh(box.getNodeToWorldTransform()); }

    OBB2d* get(RoleShape shape);
    OBB2d* normal() { return &normal_; }
    OBB2d* jump() { return &jump_; }
    OBB2d* sprint() { return &sprint_; }
    OBB2d* fly() { return &fly_; }

private:
    OBB2d normal_;
    OBB2d jump_;
    OBB2d sprint_;
    OBB2d fly_;
};

/*
 * Checks the four collision outlines kept for a character box and the choice between them by state
 * number. Each outline is defined in the box's local space; refresh maps the start outline through
 * the box's transform and stores the result as the current vertices. The tests compare those
 * vertices through their bounding limits, then check that repeated refreshes do not add up and
 * that two separate selectors read the same state numbers.
 */
#include "run/RoleShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/base/Ref.h"

namespace {

struct Bounds {
    float minX, maxX, minY, maxY;
};

// Reads points[0] to seed the limits, so the list must not be empty; expectBounds makes sure of
// that first.
Bounds boundsOf(const std::vector<eng::Vec2>& points) {
    Bounds b{points[0].x, points[0].x, points[0].y, points[0].y};
    for (const eng::Vec2& p : points) {
        b.minX = std::min(b.minX, p.x);
        b.maxX = std::max(b.maxX, p.x);
        b.minY = std::min(b.minY, p.y);
        b.maxY = std::max(b.maxY, p.y);
    }
    return b;
}

void expectBounds(const OBB2d* polygon, Bounds expected, const char* name) {
    // A failed ASSERT leaves only this helper, so the caller still goes on to check its other
    // outlines.
    ASSERT_EQ(polygon->getVertexCount(), 4) << name;
    Bounds b = boundsOf(polygon->getObbVertexs());
    EXPECT_FLOAT_EQ(b.minX, expected.minX) << name;
    EXPECT_FLOAT_EQ(b.maxX, expected.maxX) << name;
    EXPECT_FLOAT_EQ(b.minY, expected.minY) << name;
    EXPECT_FLOAT_EQ(b.maxY, expected.maxY) << name;
}

// Subtracting the origin (85, 142) gives the local outlines: normal spans x 6 to 24 and y 5 to 75,
// fly spans x 0 to 52.5 and y 35 to 70. Outlines may therefore reach beyond the 30 by 70 box.
TEST(RoleShapesTest, OutlinesOfTheCharacterBoxInWorldSpace) {
    RoleShapes shapes(eng::Size(30, 70));
    // The box stands at (100, 142) anchored bottom-centre: its local origin is (85, 142).
    eng::Node* box = eng::Node::create();
    box->setContentSize(eng::Size(30, 70));
    box->setAnchorPoint(eng::Vec2(0.5f, 0));
    box->setPosition(100, 142);
    shapes.refresh(*box);
    // The refresh has to come before the pool is emptied, and box must not be used after it. The
    // checks below read only the vertices stored in shapes.
    eng::AutoreleasePool::getInstance()->clear();
    expectBounds(shapes.normal(), {91, 109, 147, 217}, "normal");
    expectBounds(shapes.jump(), {91, 109, 170, 227}, "jump");
    expectBounds(shapes.sprint(), {85, 115, 147, 194}, "sprint");
    expectBounds(shapes.fly(), {85, 137.5f, 177, 212}, "fly");
    EXPECT_EQ(shapes.normal()->getObbVertexs(),
              (std::vector<eng::Vec2>{{91, 147}, {91, 217}, {109, 217}, {109, 147}}))
        << "bottom-left, top-left, top-right, bottom-right";
}

TEST(RoleShapesTest, RefreshFollowsTheBoxAndNeverChangesTheStartOutline) {
    RoleShapes shapes(eng::Size(30, 70));
    const std::vector<eng::Vec2> start = shapes.fly()->getStartObbVects();
    shapes.refresh(eng::AffineTransform::translation(85, 142));
    const std::vector<eng::Vec2> once = shapes.fly()->getObbVertexs();
    shapes.refresh(eng::AffineTransform::translation(85, 142));
    // The same transform twice must give the same vertices. Were refresh to build on the current
    // vertices, the second call would move them another 85 and 142.
    EXPECT_EQ(shapes.fly()->getObbVertexs(), once);

    // Scaled by 0.8 about the origin (the track container), then moved.
    shapes.refresh(eng::AffineTransform::translation(10, 0) * eng::AffineTransform::scaling(0.8f, 0.8f));
    // Scaling applies first, then the move: x 6 becomes 4.8 + 10 = 14.8 and x 24 becomes 29.2,
    // while y 5 to 75 becomes 4 to 60. In the other order the left side would be 12.8.
    expectBounds(shapes.normal(), {14.8f, 29.2f, 4, 60}, "scaled normal");
    EXPECT_EQ(shapes.fly()->getStartObbVects(), start);
}

// In these rows at most one selector leaves Normal for a state, so the character and its running
// twin never both take a special outline. The second jump keeps Normal, unlike the first, and an
// unknown state such as -1 falls back to Normal.
TEST(RoleShapesTest, StateSelectsTheOutline) {
    struct Case {
        int state;
        RoleShape role;
        RoleShape running;
    };
    const Case cases[] = {
        {0, RoleShape::Normal, RoleShape::Normal},   // run
        {1, RoleShape::Jump, RoleShape::Normal},     // jump
        {2, RoleShape::Normal, RoleShape::Normal},   // second jump
        {3, RoleShape::Jump, RoleShape::Normal},     // fall
        {4, RoleShape::Normal, RoleShape::Normal},   // tempo run
        {5, RoleShape::Fly, RoleShape::Normal},      // fly
        {6, RoleShape::Sprint, RoleShape::Normal},   // sprint
        {7, RoleShape::Normal, RoleShape::Normal},   // take-off
        {10, RoleShape::Normal, RoleShape::Jump},    // running twin: jump
        {11, RoleShape::Normal, RoleShape::Normal},  // running twin: run
        {12, RoleShape::Normal, RoleShape::Sprint},  // running twin: sprint
        {13, RoleShape::Normal, RoleShape::Fly},     // running twin: fly
        {-1, RoleShape::Normal, RoleShape::Normal},
    };
    RoleShapes shapes(eng::Size(30, 70));
    for (const Case& c : cases) {
        EXPECT_EQ(roleShapeForState(c.state), c.role) << c.state;
        EXPECT_EQ(runningRoleShapeForState(c.state), c.running) << c.state;
    }
    // The pointers are compared: get hands out the stored outline itself, so a later refresh shows
    // through it.
    EXPECT_EQ(shapes.get(RoleShape::Fly), shapes.fly());
    EXPECT_EQ(shapes.get(RoleShape::Normal), shapes.normal());
}

}  // namespace

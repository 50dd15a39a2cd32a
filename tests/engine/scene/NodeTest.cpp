// The scene graph: child order, life cycle, cleanup, transforms and conversions.
#include <cmath>
#include <string>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "tests/support/Harness.h"

namespace {

using eng::Node;
using eng::Rect;
using eng::Vec2;
using testing_support::Harness;

class NodeTest : public Harness {};

// Reads the children in the order the parent keeps them, without sorting, so comparing the result
// with a list checks the order as well as the names.
std::vector<std::string> childNames(const Node* parent) {
    std::vector<std::string> names;
    for (const Node* child : parent->getChildren()) names.push_back(child->getName());
    return names;
}

// Compares with a tolerance because scaled and rotated points pass through float arithmetic and
// need not come out exact.
void expectNear(const Vec2& actual, const Vec2& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST_F(NodeTest, ChildrenAreOrderedByLocalZThenArrival) {
    auto* parent = Node::create();
    parent->addChild(Node::create(), 1, "a");
    parent->addChild(Node::create(), 0, "b");
    parent->addChild(Node::create(), 1, "c");
    parent->addChild(Node::create(), -1, "d");
    // z decides first: d at -1, b at 0, then the two at 1, where a was added before c.
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"d", "b", "a", "c"}));

    // A new z counts as a new arrival among its equals.
    parent->getChildByName("a")->setLocalZOrder(0);
    // The list reads as before but for another reason: a now shares z 0 with b and stands behind
    // it, having come to that z later.
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"d", "b", "a", "c"}));
    parent->getChildByName("b")->setLocalZOrder(1);
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"d", "a", "c", "b"}));
}

TEST_F(NodeTest, LookupByTagAndNameAndRemovalByTag) {
    auto* parent = Node::create();
    parent->addChild(Node::create(), 0, 125);
    parent->addChild(Node::create(), 0, "bgRoot");
    ASSERT_NE(parent->getChildByTag(125), nullptr);
    ASSERT_NE(parent->getChildByName("bgRoot"), nullptr);
    EXPECT_EQ(parent->getChildByName<eng::Sprite*>("bgRoot"), nullptr);  // not a sprite
    EXPECT_EQ(parent->getChildByTag(7), nullptr);
    parent->removeChildByTag(125);
    EXPECT_EQ(parent->getChildByTag(125), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

TEST_F(NodeTest, RefusesASecondParentAndCycles) {
    eng::LogCapture logs;
    auto* a = Node::create();
    auto* b = Node::create();
    auto* child = Node::create();
    a->addChild(child);
    // Refused: the child stays under a, since nothing removed it from there first.
    b->addChild(child);
    EXPECT_EQ(child->getParent(), a);
    // child already hangs below a, so taking a as its own child would close a loop that a walk up
    // the parents never leaves.
    child->addChild(a);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_TRUE(logs.contains("already has a parent"));
}

TEST_F(NodeTest, EnterAndExitFollowTheRunningScene) {
    auto* scene = eng::Scene::create();
    runScene(scene);
    auto* parent = Node::create();
    auto* child = Node::create();
    parent->addChild(child);
    // Having a parent is not enough: a node runs only once its chain of parents reaches the
    // running scene.
    EXPECT_FALSE(child->isRunning());
    scene->addChild(parent);
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(child->isRunning());
    // The scene's reference goes with the removal, so the test holds its own to keep parent, and
    // child through it, alive for the check that follows.
    parent->retain();
    parent->removeFromParent();
    EXPECT_FALSE(child->isRunning());
    parent->release();
}

TEST_F(NodeTest, CleanupOnRemovalStopsActionsAndTimersOfTheSubtree) {
    auto* scene = eng::Scene::create();
    runScene(scene);
    // Both rounds take 10 steps in the scene, 10 outside it and 10 back inside; only the flag
    // given on removal differs.
    for (bool cleanup : {true, false}) {
        SCOPED_TRACE(cleanup ? "with cleanup" : "without cleanup");
        auto* parent = Node::create();
        auto* child = Node::create();
        parent->addChild(child);
        scene->addChild(parent);
        int ticks = 0;
        child->schedule([&](float) { ++ticks; }, "tick");
        // 60 units in one second make one unit a step at 60 steps a second, so x counts the steps
        // the action has run.
        child->runAction(eng::MoveBy::create(1.0f, Vec2(60, 0)));
        step(10);
        parent->retain();
        parent->removeFromParentAndCleanup(cleanup);
        step(10);
        EXPECT_EQ(ticks, 10);  // a node out of the scene holds its timers either way
        // Coming back shows what the removal did. After a cleanup the timer and the action are
        // gone, so the ticks and x stay at 10; without one both go on from where they stood and
        // reach 20.
        scene->addChild(parent);
        parent->release();
        step(10);
        EXPECT_EQ(ticks, cleanup ? 10 : 20);
        EXPECT_EQ(child->getNumberOfRunningActions(), cleanup ? 0u : 1u);
        EXPECT_FLOAT_EQ(child->getPositionX(), cleanup ? 10.0f : 20.0f);
        // The timer writes to ticks, which ends with this round of the loop, so the subtree has to
        // leave the scene before then.
        parent->removeFromParent();
    }
}

// A node observing as itself goes from the notification center with the node, as its
// listeners do; the one still alive keeps hearing, also when the other is freed mid-post.
TEST_F(NodeTest, AFreedNodeIsNoLongerANotificationObserver) {
    auto* center = eng::NotificationCenter::getInstance();
    std::vector<std::string> heard;
    auto* kept = eng::Layer::create();
    auto* freed = eng::Layer::create();
    auto* freedMidPost = Node::create();
    for (Node* node : {static_cast<Node*>(kept), static_cast<Node*>(freed), freedMidPost}) node->retain();
    eng::AutoreleasePool::getInstance()->clear();  // the test holds the only reference
    // Registered first, this callback frees the third observer before that one's turn in the same
    // post. The null afterwards keeps the second post from releasing it again.
    center->addObserver(kept, [&](eng::Ref*) {
        heard.push_back("kept");
        if (freedMidPost) {
            freedMidPost->release();
            freedMidPost = nullptr;
        }
    }, "changed");
    center->addObserver(freed, [&](eng::Ref*) { heard.push_back("freed"); }, "changed");
    center->addObserver(freedMidPost, [&](eng::Ref*) { heard.push_back("freed mid-post"); }, "changed");
    freed->release();
    center->postNotification("changed");
    center->postNotification("changed");
    // Two posts, one entry each: freed was gone before the first, and freedMidPost went during it.
    EXPECT_EQ(heard, (std::vector<std::string>{"kept", "kept"}));
    EXPECT_TRUE(center->hasObserver(kept, "changed"));
    kept->release();
}

// The play layer's numbers: a layer zoomed about its bottom-left corner, holding a track
// container scaled by 0.8, holding a piece.
TEST_F(NodeTest, NestedScaleAndZoomConvertBothWays) {
    auto* scene = eng::Scene::create();
    auto* layer = eng::Layer::create();
    layer->setAnchorPoint(Vec2(0, 0));
    layer->setScale(1.5f);
    auto* root = Node::create();
    auto* bgRoot = Node::create();
    bgRoot->setScale(0.8f);
    // Divided by the scale so that the container covers 1136 × 640 in its parent: 1420 × 800 in
    // its own units.
    bgRoot->setContentSize(eng::Size(1136 / 0.8f, 640 / 0.8f));
    auto* piece = eng::Sprite::create();
    piece->setContentSize(eng::Size(100, 40));
    piece->setPosition(500, 142);
    scene->addChild(layer);
    layer->addChild(root);
    root->addChild(bgRoot);
    bgRoot->addChild(piece);

    // The scales multiply along the chain: 0.8 × 1.5 = 1.2, so (500, 142) becomes (600, 170.4).
    expectNear(bgRoot->convertToWorldSpace(Vec2(500, 142)), Vec2(600, 170.4f));
    // The AR form counts from the anchor, which sits on the node's position, so zero in the piece
    // is the same world point as (500, 142) in bgRoot.
    expectNear(piece->convertToWorldSpaceAR(Vec2::ZERO), Vec2(600, 170.4f));
    expectNear(bgRoot->convertToNodeSpace(Vec2(600, 170.4f)), Vec2(500, 142));
    expectNear(piece->convertToNodeSpaceAR(Vec2(600, 170.4f)), Vec2::ZERO);
    // The piece's box in its parent, then in the world.
    Rect box = piece->getBoundingBox();
    // 100 × 40 centred on (500, 142): 500 - 50 = 450 and 142 - 20 = 122.
    EXPECT_FLOAT_EQ(box.getMinX(), 450);
    EXPECT_FLOAT_EQ(box.getMinY(), 122);
    // The box is already in the parent's coordinates, so it goes on through bgRoot's transform;
    // the piece's own would place it twice. 450 × 1.2 = 540 and 100 × 1.2 = 120.
    Rect world = bgRoot->getNodeToWorldTransform().apply(box);
    EXPECT_NEAR(world.getMinX(), 540, 1e-3);
    EXPECT_NEAR(world.size.width, 120, 1e-3);

    // As the opening zoom ends the layer is at scale 1; the same point is then at 0.8 ×.
    layer->setScale(1.0f);
    // Only the layer, two levels up, was changed, yet a conversion asked of bgRoot has to follow
    // it.
    expectNear(bgRoot->convertToWorldSpace(Vec2(500, 142)), Vec2(400, 113.6f));
}

TEST_F(NodeTest, TransformsUnderAnchorScaleAndRotation) {
    struct Case {
        const char* name;
        Vec2 anchor;
        Vec2 position;
        float scaleX, scaleY, rotation;
        Vec2 local;     // a point in the node
        Vec2 expected;  // the point in the parent
    };
    // A 100 × 50 node.
    const Case cases[] = {
        {"anchor bottom-left", {0, 0}, {10, 20}, 1, 1, 0, {0, 0}, {10, 20}},
        {"anchor centre", {0.5f, 0.5f}, {10, 20}, 1, 1, 0, {50, 25}, {10, 20}},
        {"scaled about the anchor", {0.5f, 0.5f}, {0, 0}, 2, 3, 0, {100, 50}, {100, 75}},
        {"clockwise quarter turn", {0, 0}, {0, 0}, 1, 1, 90, {10, 0}, {0, -10}},
        {"turn about the centre", {0.5f, 0.5f}, {200, 100}, 1, 1, 90, {100, 25}, {200, 50}},
        {"flipped by negative scale", {0.5f, 0.5f}, {0, 0}, -1, 1, 0, {100, 25}, {-50, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* node = Node::create();
        node->setContentSize(eng::Size(100, 50));
        node->setAnchorPoint(c.anchor);
        node->setPosition(c.position);
        node->setScale(c.scaleX, c.scaleY);
        node->setRotation(c.rotation);
        // Offsets are taken from the anchor, scaled, turned and then moved to the position. For
        // the turn about the centre the anchor is (50, 25), so (100, 25) is 50 to its right; a
        // clockwise quarter turn makes that 50 below, and from (200, 100) this gives (200, 50).
        expectNear(node->getNodeToParentTransform().apply(c.local), c.expected);
        expectNear(node->getParentToNodeTransform().apply(c.expected), c.local);
    }
}

TEST_F(NodeTest, BoundingBoxOfATurnedSpriteIsAxisAligned) {
    auto* sprite = eng::Sprite::create();
    sprite->setContentSize(eng::Size(100, 50));
    sprite->setPosition(200, 100);
    sprite->setRotation(90);
    Rect box = sprite->getBoundingBox();
    // Turned about its centre, the 100 × 50 sprite takes up 50 × 100 around (200, 100): it starts
    // at 200 - 25 = 175 and 100 - 50 = 50.
    EXPECT_NEAR(box.getMinX(), 175, 1e-3);
    EXPECT_NEAR(box.getMinY(), 50, 1e-3);
    EXPECT_NEAR(box.size.width, 50, 1e-3);
    EXPECT_NEAR(box.size.height, 100, 1e-3);
}

TEST_F(NodeTest, LayersArePlacedByTheirCornerButScaleAboutTheAnchor) {
    auto* layer = eng::Layer::create();
    EXPECT_EQ(layer->getContentSize(), eng::Size(1136, 640));
    layer->setPosition(10, 20);
    EXPECT_EQ(layer->getBoundingBox().origin, Vec2(10, 20));
    layer->setScale(0.5f);  // about the centre (568, 320)
    Rect box = layer->getBoundingBox();
    // Halving about the centre moves the corner inwards by half the distance to it, 568 / 2 = 284
    // and 320 / 2 = 160, on top of the position.
    EXPECT_NEAR(box.getMinX(), 10 + 284, 1e-3);
    EXPECT_NEAR(box.getMinY(), 20 + 160, 1e-3);
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenTheParentSaysSo) {
    auto* parent = Node::create();
    auto* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    parent->setColor(eng::Color3B(255, 0, 0));
    child->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), eng::Color3B::WHITE);
    // Switched on after the values were set, so the child's displayed values must be worked out
    // again at this point.
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    // 128 × 128 / 255 is 64.25, kept as 64. The child's white times the parent's red gives red.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getDisplayedColor(), eng::Color3B(255, 0, 0));
}

TEST_F(NodeTest, MissingArtMakesNoSpriteButTextStillShows) {
    eng::LogCapture logs;
    EXPECT_EQ(eng::Sprite::create("res/no_such_image.png"), nullptr);
    EXPECT_EQ(eng::Sprite::createWithSpriteFrameName("no_such_frame.png"), nullptr);
    EXPECT_TRUE(logs.contains("no_such_frame.png"));
    auto* label = eng::Label::createWithTTF("GO", "fonts/no_such_font.ttf", 30);
    // Unlike the sprites, a label without its font file is still made: it falls back to the system
    // font, and its width above zero shows that the text was measured.
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getFontType(), eng::Label::FontType::SYSTEM);
    EXPECT_GT(label->getContentSize().width, 0);
    EXPECT_TRUE(logs.contains("no_such_font.ttf"));
}

}  // namespace

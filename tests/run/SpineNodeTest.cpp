/*
 * Checks a skeleton node's factories, its flip flags and the swapping of single attachments
 * between skins, using the sample skeleton. The tests act through the node and then look into the
 * skeleton below it, because the node's flips and part swaps are changes to that skeleton's own
 * flags and slots. A final case covers the otherwise empty tutorial scene.
 */
#include "run/SpineNode.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "run/GameTutorialScene.h"
#include "tests/support/Harness.h"

namespace {

// The sample skeleton: slots body, cape, badge and hat; the default skin has the body and the
// badge, "red" a cape and a hat, "blue" only a hat.
constexpr const char* kSkeleton = "res/spine/parts.json";
constexpr const char* kAtlas = "res/spine/parts.atlas";

class SpineNodeTest : public testing_support::Harness {
protected:
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a
    // failure the caller still receives the null pointer.
    SpineNode* makeNode() {
        SpineNode* node = SpineNode::createWithFile(kSkeleton, kAtlas, 1);
        EXPECT_NE(node, nullptr);
        return node;
    }
    // The slot must exist in the skeleton, since the lookup result is dereferenced unchecked. The
    // returned attachment is null when the slot shows nothing.
    static const eng::spine::Attachment* shown(SpineNode* node, const char* slot) {
        return node->getSkeleton()->findSlot(slot)->attachment;
    }
    // Turns an empty slot into the text "(none)", so the table can state that outcome like an
    // attachment path.
    static std::string path(SpineNode* node, const char* slot) {
        const eng::spine::Attachment* a = shown(node, slot);
        return a ? a->path : "(none)";
    }
};

TEST_F(SpineNodeTest, EveryFactoryLoadsTheSkeletonFromItsArguments) {
    eng::spine::Atlas* atlas = eng::spine::Atlas::createFromFile(kAtlas);
    ASSERT_NE(atlas, nullptr);
    eng::spine::SkeletonData* data = eng::spine::SkeletonData::createFromJsonFile(kSkeleton, 1);
    ASSERT_NE(data, nullptr);
    SpineNode* nodes[] = {SpineNode::createWithData(data), SpineNode::createWithFile(kSkeleton, atlas, 2),
                          SpineNode::createWithFile(kSkeleton, kAtlas, 1)};
    for (SpineNode* node : nodes) {
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getSkeletonData()->slots.size(), 4u);
        EXPECT_NE(node->getSkeletonData()->findSkin("blue"), nullptr);
    }
    // Pointer equality: the node works on the very data it was given, not on a copy.
    EXPECT_EQ(nodes[0]->getSkeletonData(), data);
    EXPECT_FLOAT_EQ(nodes[1]->getSkeletonData()->size.width, 240) << "at scale 2";

    // Capturing starts before the failing calls so that their messages are recorded. A missing
    // skeleton gives no node, but a missing atlas only logs and still gives one.
    eng::LogCapture log;
    EXPECT_EQ(SpineNode::createWithData(nullptr), nullptr);
    EXPECT_EQ(SpineNode::createWithFile("res/spine/none.json", kAtlas, 1), nullptr);
    EXPECT_NE(SpineNode::createWithFile(kSkeleton, "res/spine/none.atlas", 1), nullptr) << "plays without its atlas";
    EXPECT_TRUE(log.contains("none.atlas"));
}

TEST_F(SpineNodeTest, FlipsReadAndWriteTheSkeletonsFlags) {
    SpineNode* node = makeNode();
    // Taken by value before the flip, as the reference for the mirrored bounds: mirroring about x
    // = 0 turns a span of -10 to 30 into -30 to 10, so the new minimum is the old maximum negated.
    const eng::Rect upright = node->getSkeletonBounds();
    EXPECT_FALSE(node->isFlippedX());
    node->setFlippedX(true);
    EXPECT_TRUE(node->isFlippedX());
    EXPECT_EQ(node->getSkeleton()->flipX, 1);
    EXPECT_FLOAT_EQ(node->getSkeletonBounds().getMinX(), -upright.getMaxX()) << "drawn mirrored";
    node->setFlippedY(true);
    EXPECT_TRUE(node->isFlippedY());
    node->setFlippedX(false);
    EXPECT_EQ(node->getSkeleton()->flipX, 0);
    // Written straight to the skeleton, past the setter, to show that the getter reads the live
    // flag and keeps no copy.
    node->getSkeleton()->flipY = 2;
    EXPECT_TRUE(node->isFlippedY()) << "any non-zero flag reads as flipped";
    EXPECT_FALSE(node->isFlippedX());
}

// A swap succeeds only if the named skin has an attachment for the slot and, when a skin is set,
// that skin has an entry there to replace. With no current skin the slot itself takes the
// attachment. On failure the slot must show what it showed before, which is why each row also
// states the final attachment.
TEST_F(SpineNodeTest, ReplacementPartsByCase) {
    const struct {
        const char* name;
        const char* currentSkin;  // null: none
        const char* skin;
        const char* slot;
        bool result;
        const char* shows;  // the slot's attachment afterwards
    } cases[] = {
        {"the current skin's entry swapped", "red", "blue", "hat", true, "hat_blue"},
        {"a slot the current skin has no entry for", "red", "blue", "badge", false, "badge"},
        {"a skin without the attachment", "red", "blue", "cape", false, "cape_red"},
        {"without a skin: the slot's setup attachment", nullptr, "blue", "hat", true, "hat_blue"},
        {"without a skin, a skin without it", nullptr, "blue", "cape", false, "(none)"},
        {"an unknown skin", "red", "green", "hat", false, "hat_red"},
        {"no skin name", "red", "", "hat", false, "hat_red"},
        {"an unknown slot", nullptr, "red", "tail", false, "(none)"},
    };
    for (const auto& c : cases) {
        // A successful row changes what the hat slot shows, so each row begins with a fresh case
        // and a new node.
        freshCase();
        SpineNode* node = makeNode();
        if (c.currentSkin) {
            ASSERT_TRUE(node->setSkin(c.currentSkin)) << c.name;
        }
        EXPECT_EQ(node->replacementParts(c.skin, c.slot), c.result) << c.name;
        // There is no "tail" slot to inspect, and path() would dereference the failed lookup. The
        // cape slot is read instead: without a skin it must still be empty, although "red" has a
        // cape.
        const char* slot = std::string(c.slot) == "tail" ? "cape" : c.slot;
        EXPECT_EQ(path(node, slot), c.shows) << c.name;
    }
}

TEST_F(SpineNodeTest, TheTutorialSceneHoldsOneEmptyLayer) {
    eng::Scene* scene = GameTutorialScene::createScene();
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    // front() relies on the assertion above that there is exactly one child.
    auto* layer = dynamic_cast<GameTutorialScene*>(scene->getChildren().front());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getVisibleSize(), eng::Size(1136, 640));
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

}  // namespace

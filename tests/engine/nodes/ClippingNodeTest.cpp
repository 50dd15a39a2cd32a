/*
 * Draws a red layer clipped by a small stencil into a picture, once normally and once inverted,
 * and checks that the same three points swap colours between the rounds.
 */
#include <gtest/gtest.h>

#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Layer.h"
#include "engine/render/Renderer.h"
#include "tests/support/Harness.h"

namespace {

using eng::Color4B;

TEST(ClippingNodeTest, ChildrenShowOnlyWhereTheStencilDrawsOrInvertedWhereItDoesNot) {
    for (bool inverted : {false, true}) {
        eng::Node* root = eng::Node::create();
        eng::LayerColor* stencil = eng::LayerColor::create(Color4B(255, 255, 255, 255), 10, 10);
        stencil->setPosition(10, 10);  // covers 10..20 in the clipping node's space
        eng::ClippingNode* clip = eng::ClippingNode::create(stencil);
        clip->setInverted(inverted);
        clip->setPosition(5, 0);
        clip->addChild(eng::LayerColor::create(Color4B(255, 0, 0, 255), 40, 40));
        root->addChild(clip);

        eng::Image* picture = eng::Renderer::capture(root, 40, 40, Color4B(0, 0, 0, 255));
        // Picture rows count down from the top while node y counts up from the bottom, so y = 15
        // is read from row 24.
        auto at = [&](int x, int y) { return picture->getPixel(x, 39 - y); };
        Color4B red(255, 0, 0, 255), black(0, 0, 0, 255);
        EXPECT_EQ(at(20, 15), inverted ? black : red);  // inside the stencil, shifted by 5
        // With the shift the stencil spans x 15..25 and y 10..20, so x = 12 lies outside it; it
        // would be inside if the clipping node's position were ignored.
        EXPECT_EQ(at(12, 15), inverted ? red : black);
        EXPECT_EQ(at(30, 30), inverted ? red : black);
        picture->release();
        eng::AutoreleasePool::getInstance()->clear();  // no frame loop runs here
    }
}

}  // namespace

#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/ui/Helper.h"
#include "tests/support/Harness.h"

namespace {

using eng::SceneLayout;

// Layout rules carried by a user object that is not the scene-file reader's: the pass asks
// only for the rules.
struct Rules : eng::Ref, eng::ui::LayoutRules {
    explicit Rules(const SceneLayout& rules) : layout(rules) {}
    const SceneLayout* getSceneLayout() const override { return &layout; }
    SceneLayout layout;
};

struct Plain : eng::Ref {};

void give(eng::Node* node, eng::Ref* object) {
    node->setUserObject(object);
    object->release();
}

class HelperTest : public testing_support::Harness {};

TEST_F(HelperTest, TheLayoutPassAppliesAnyUserObjectsRulesFromTheTopDown) {
    eng::Node* root = eng::Node::create();
    root->setContentSize(eng::Size(400, 200));

    SceneLayout bar;
    bar.stretchWidth = true;
    bar.left = 10;
    bar.right = 30;
    bar.alignY = SceneLayout::Align::END;
    bar.top = 5;
    eng::Node* barNode = eng::Node::create();
    barNode->setContentSize(eng::Size(50, 20));
    barNode->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    give(barNode, new Rules(bar));
    root->addChild(barNode);

    SceneLayout mark;
    mark.percentPositionX = mark.percentPositionY = true;
    mark.percentPosition = eng::Vec2(0.5f, 0.25f);
    eng::Node* markNode = eng::Node::create();
    give(markNode, new Rules(mark));
    barNode->addChild(markNode);

    eng::Node* loose = eng::Node::create();
    loose->setPosition(eng::Vec2(7, 8));
    give(loose, new Plain());
    root->addChild(loose);

    eng::ui::Helper::doLayout(root);
    EXPECT_EQ(barNode->getContentSize(), eng::Size(360, 20));              // 400 less both margins
    EXPECT_EQ(barNode->getPosition(), eng::Vec2(10 + 180, 200 - 5 - 10));  // left edge, top margin
    EXPECT_EQ(markNode->getPosition(), eng::Vec2(180, 5));                 // of the bar's new size
    EXPECT_EQ(loose->getPosition(), eng::Vec2(7, 8)) << "a user object without rules keeps its node in place";
    eng::ui::Helper::doLayout(nullptr);  // nothing to lay out: no crash
}

}  // namespace

/*
 * Writes small scene files, loads them through CSLoader and checks the node tree or the timeline
 * that comes out. Well formed input is checked for types, properties, layout, nested files and
 * playback. Faulty input is checked for two things together: how much of the result survives, and
 * which line is logged about it. Files that include themselves must come to an end. The fixture
 * prepares the sprite frames, the popup with its nested file and a running scene before each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/CSLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "tests/support/Harness.h"

namespace {

// One popup that touches many loader paths at once: widgets, percent and margin layout, a null
// that leaves one dimension alone, an unknown node type, a nested file and a timeline. The
// button's tag 11 and actionTag 7 differ on purpose in the data, as only the second ties it to the
// scale keys.
const char* kPopup = R"({
  "version": 1,
  "root": {
    "type": "Layer", "name": "Popup", "size": [400, 300],
    "children": [
      {"type": "Layout", "name": "root", "size": [200, 100], "anchor": [0.5, 0.5],
       "backgroundColor": "#102030", "backgroundOpacity": 128,
       "layout": {"percentPosition": [0.5, 0.5]},
       "children": [
         {"type": "Text", "name": "t_title", "tag": 3, "text": "Hello", "fontSize": 24,
          "textColor": "#ff0000", "position": [100, 80]},
         {"type": "Button", "name": "b_define", "tag": 11, "actionTag": 7, "normal": "sample_square.png",
          "texType": "frame", "position": [100, 30], "touch": true, "text": "OK"},
         {"type": "Sprite", "name": "icon", "frame": "sample_wide.png", "visible": false, "opacity": 100,
          "layout": {"margin": {"right": 10, "top": 5}, "alignX": "right", "alignY": "top"}},
         {"type": "Mystery", "name": "odd"}
       ]},
      {"type": "Node", "name": "bar", "size": [0, 20],
       "layout": {"percentSize": [0.5, null], "stretchHeight": false, "percentPosition": [0, 0.1]}},
      {"type": "ProjectNode", "name": "inner", "file": "res/scene/inner.csb"}
    ]
  },
  "timeline": {
    "duration": 60,
    "animations": [{"name": "In", "start": 0, "end": 20}, {"name": "Out", "start": 21, "end": 60}],
    "events": [{"frame": 20, "name": "inOver"}, {"frame": 60, "name": "outOver"}],
    "frames": [{"actionTag": 7, "property": "scale", "keys": [{"frame": 0, "value": [0.5, 0.5]},
                                                              {"frame": 20, "value": [1, 1]}]}]
  }
})";

class CSLoaderTest : public testing_support::Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        // The popup names its images as frames of this sheet, so the sheet has to be in the cache
        // before any test loads the file.
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/engine/sample_sheet.plist");
        writeFixture("res/scene/popup.csb", kPopup);
        writeFixture("res/scene/inner.csb", R"({"root": {"type": "Node", "name": "innerRoot",
            "children": [{"type": "Node", "name": "deep", "tag": 42}]}})");
        runScene(eng::Scene::create());
    }
    template <typename T>
    static T* find(eng::Node* node, const std::string& name) {
        // Depth first, parents before children. A node with the right name but another type yields
        // null and its own children are not searched; the caller then goes on with the next
        // sibling.
        if (node->getName() == name) return dynamic_cast<T*>(node);
        for (eng::Node* child : node->getChildren())
            if (T* found = find<T>(child, name)) return found;
        return nullptr;
    }
};

TEST_F(CSLoaderTest, BuildsTheTreeWithItsWidgetsAndLaysItOut) {
    eng::LogCapture log;
    eng::Node* popup = eng::CSLoader::createNode("res/scene/popup.csb");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getContentSize(), eng::Size(400, 300));

    auto* root = find<eng::ui::Layout>(popup, "root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getPosition(), eng::Vec2(200, 150));  // percent position of the parent's size
    EXPECT_EQ(root->getBackGroundColorOpacity(), 128);

    auto* title = find<eng::ui::Text>(popup, "t_title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Hello");
    EXPECT_EQ(title->getTag(), 3);

    auto* button = find<eng::ui::Button>(popup, "b_define");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isTouchEnabled());
    EXPECT_EQ(button->getNormalFile(), "sample_square.png");
    // Read back from the action tag data, apart from the ordinary tag, since this is what the
    // timeline looks for.
    EXPECT_EQ(eng::ActionTimelineData::actionTagOf(button), 7);

    auto* icon = find<eng::Sprite>(popup, "icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->isVisible());
    EXPECT_EQ(icon->getOpacity(), 100);
    // Right and top margins inside the 200 × 100 layout, for a 120 × 30 frame anchored at its centre.
    EXPECT_EQ(icon->getPosition(), eng::Vec2(200 - 10 - 60, 100 - 5 - 15));

    auto* bar = find<eng::Node>(popup, "bar");
    EXPECT_EQ(bar->getContentSize(), eng::Size(200, 20));  // half the width, its own height
    // The percent position is taken of the popup's 400 × 300: 0 across and 300 × 0.1 = 30 up.
    EXPECT_EQ(bar->getPosition(), eng::Vec2(0, 30));

    // An unknown type costs only its special behaviour: a node with the name is still put in the
    // tree, and the type is logged.
    EXPECT_NE(find<eng::Node>(popup, "odd"), nullptr);
    EXPECT_TRUE(log.contains("Mystery"));
    ASSERT_NE(find<eng::Node>(popup, "inner"), nullptr);  // a nested file's root takes the outer name
    EXPECT_EQ(find<eng::Node>(popup, "deep")->getTag(), 42);

    // A new size and the layout pass again, as a screen does with the visible size.
    popup->setContentSize(eng::Size(1136, 640));
    eng::ui::Helper::doLayout(popup);
    // The pointer found earlier is still good, as the pass moves the existing nodes rather than
    // building new ones. Half of 1136 × 640 is (568, 320).
    EXPECT_EQ(root->getPosition(), eng::Vec2(568, 320));
}

TEST_F(CSLoaderTest, TimelineFromTheFilePlaysItsAnimationsAndEvents) {
    eng::Node* popup = eng::CSLoader::createNode("res/scene/popup.csb");
    // The popup has to be in the running scene, or the steps below would not advance the action
    // run on it.
    runningScene()->addChild(popup);
    eng::ActionTimeline* timeline = eng::CSLoader::createTimeline("res/scene/popup.csb");
    ASSERT_NE(timeline, nullptr);
    EXPECT_TRUE(timeline->IsAnimationInfoExists("Out"));
    std::vector<std::string> events;
    // Captured by reference and used as the loop counter below, so each event is recorded with the
    // step in which it fired.
    int frame = 0;
    timeline->setFrameEventCallFunc([&](eng::Frame* f) {
        events.push_back(dynamic_cast<eng::EventFrame*>(f)->getEvent() + "@" + std::to_string(frame));
    });
    popup->runAction(timeline);
    timeline->play("In", false);
    auto* button = find<eng::ui::Button>(popup, "b_define");
    for (frame = 1; frame <= 70; ++frame) {
        step();
        if (frame == 10) {
            // Halfway between the keys at frames 0 and 20: 0.5 + 0.5 × 10 / 20 = 0.75.
            EXPECT_NEAR(button->getScale(), 0.75f, 1e-4);
        }
        if (frame == 30) timeline->play("Out", false);
    }
    // "Out" starts at frame 21 after step 30 and needs 39 steps to reach 60, hence 69. Starting
    // beyond frame 20, it does not fire inOver a second time.
    EXPECT_EQ(events, (std::vector<std::string>{"inOver@20", "outOver@69"}));
    // The last scale key, at frame 20, goes on holding while "Out" plays.
    EXPECT_EQ(button->getScale(), 1.0f);
}

TEST_F(CSLoaderTest, MissingAndBrokenFilesGiveNull) {
    writeFixture("res/scene/broken.csb", "{\"root\": [");
    // A valid tree without a timeline: the node loads, and only createTimeline gives null.
    writeFixture("res/scene/notimeline.csb", "{\"root\": {\"type\": \"Node\"}}");
    writeFixture("res/scene/self.csb", R"({"root": {"type": "ProjectNode", "file": "res/scene/self.csb"}})");
    struct Case { const char* file; bool node; bool timeline; };
    for (const Case& c : {Case{"res/scene/none.csb", false, false}, Case{"res/scene/broken.csb", false, false},
                          Case{"res/scene/notimeline.csb", true, false}}) {
        // A capture for each case, so that a line logged for one file cannot satisfy the check for
        // the next.
        eng::LogCapture log;
        EXPECT_EQ(eng::CSLoader::createNode(c.file) != nullptr, c.node) << c.file;
        EXPECT_EQ(eng::CSLoader::createTimeline(c.file) != nullptr, c.timeline) << c.file;
        EXPECT_FALSE(log.lines().empty()) << c.file;
    }
    eng::LogCapture log;
    EXPECT_NE(eng::CSLoader::createNode("res/scene/self.csb"), nullptr);  // cut off, not endless
    EXPECT_TRUE(log.contains("too deeply"));
}

TEST_F(CSLoaderTest, SampleSceneFilesLoad) {
    for (const std::string& name : eng::FileUtils::getInstance()->listFiles(BLENVIK_ASSETS_DIR "/res/scene")) {
        // The length is checked first because size() - 4 is unsigned: for a shorter name it would
        // wrap to a huge position and substr would throw.
        if (name.size() < 4 || name.substr(name.size() - 4) != ".csb") continue;
        eng::LogCapture log;
        EXPECT_NE(eng::CSLoader::createNode("res/scene/" + name), nullptr) << name;
    }
}

// Members of another type (a string for a number, an array for a string, a number for an
// object) read as their defaults; a child that is no object is skipped; each is logged with the
// file and the member.
TEST_F(CSLoaderTest, MembersOfTheWrongTypeGiveAPartialTreeAndALogLine) {
    // logged is a fragment that must appear in the log; check looks at what is left of the tree,
    // which here is never null.
    struct Case {
        const char* name;
        const char* json;
        const char* logged;
        std::function<void(eng::Node*)> check;
    };
    const Case cases[] = {
        {"array for the type", R"({"root": {"type": [], "name": "r"}})", "member \"type\" is an array",
         [](eng::Node* n) { EXPECT_EQ(n->getName(), "r"); }},
        {"strings for numbers", R"({"root": {"type": "Text", "text": 5, "fontSize": "big", "tag": "3",
                                    "rotation": "x", "position": ["a", 1]}})",
         "member \"fontSize\" is a string",
         [](eng::Node* n) {
             auto* text = dynamic_cast<eng::ui::Text*>(n);
             // Inside a lambda ASSERT leaves only the lambda, so the log checks after the call
             // still run.
             ASSERT_NE(text, nullptr);
             EXPECT_EQ(text->getString(), "");
             EXPECT_EQ(text->getFontSize(), 20);
             // A number written as a string is not converted: "3" counts as no tag at all.
             EXPECT_EQ(n->getTag(), eng::Node::INVALID_TAG);
             // One bad element spoils the pair: the valid 1 is not used as y.
             EXPECT_EQ(n->getPosition(), eng::Vec2());
         }},
        {"numbers for objects", R"({"root": {"type": "Node", "layout": 3, "children": [4, "x",
                                    {"type": "Node", "name": "kept", "layout": {"margin": 2}}]}})",
         "a node is a number, not an object: skipped",
         [](eng::Node* n) {
             EXPECT_EQ(n->getUserObject(), nullptr);
             // 4 and "x" are dropped, while the child that is an object stays even though its own
             // margin has the wrong type.
             ASSERT_EQ(n->getChildrenCount(), 1u);
             EXPECT_EQ(n->getChildren().at(0)->getName(), "kept");
         }},
        {"an object for the children", R"({"root": {"type": "Node", "children": {"a": {"type": "Node"}}}})",
         "member \"children\" is an object, not an array",
         [](eng::Node* n) { EXPECT_EQ(n->getChildrenCount(), 0u); }},
        {"texts in a colour, out of range bytes", R"({"root": {"type": "LayerColor", "color": ["a", [], 300],
                                                    "opacity": -5}})",
         "an element of \"color\" is a string",
         [](eng::Node* n) {
             // The string and the array read as 0, and 300 is limited to 255. The opacity of -5 is
             // likewise limited to 0.
             EXPECT_EQ(n->getColor(), eng::Color3B(0, 0, 255));
             EXPECT_EQ(n->getOpacity(), 0);
         }},
        {"a number for a name and a file", R"({"root": {"type": "Sprite", "frame": 1, "name": {"n": 1},
                                             "flipX": "yes"}})",
         "member \"frame\" is a number", [](eng::Node* n) { EXPECT_NE(dynamic_cast<eng::Sprite*>(n), nullptr); }},
        {"a nested file named by a number", R"({"root": {"type": "ProjectNode", "file": 12, "autoPlay": []}})",
         "member \"file\" is a number", [](eng::Node* n) { EXPECT_EQ(n->getChildrenCount(), 0u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same path is rewritten for each case, so the checks hold only if the loader reads
        // the file again each time.
        writeFixture("res/scene/typed.csb", c.json);
        eng::LogCapture log;
        eng::Node* node = eng::CSLoader::createNode("res/scene/typed.csb");
        ASSERT_NE(node, nullptr);
        c.check(node);
        EXPECT_TRUE(log.contains(c.logged));
        EXPECT_TRUE(log.contains("typed.csb"));
    }
    writeFixture("res/scene/typed.csb", R"({"root": 7})");
    // With no object at the root there is nothing to build even a partial tree from, so the result
    // is null.
    EXPECT_EQ(eng::CSLoader::createNode("res/scene/typed.csb"), nullptr);
}

TEST_F(CSLoaderTest, ATimelineOfTheWrongTypesKeepsWhatItCanRead) {
    writeFixture("res/scene/typed.csb", R"({"root": {"type": "Node"}, "timeline": {
        "duration": "long", "speed": [],
        "animations": [3, {"name": "In", "start": "0", "end": 20}],
        "events": {"frame": 1}, "frames": [7, {"property": 7},
            {"property": "scale", "actionTag": "1", "keys": [5, {"frame": 0, "value": "big"}, {"frame": 9, "value": ["x", 2]}]}]}})");
    eng::LogCapture log;
    eng::ActionTimeline* timeline = eng::CSLoader::createTimeline("res/scene/typed.csb");
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->getDuration(), 0);
    // The entry 3 is skipped, but the animation beside it survives with a start that is a string.
    EXPECT_TRUE(timeline->IsAnimationInfoExists("In"));
    // Three of these lines come from the keys of the entry whose actionTag is a string, so a bad
    // tag does not stop its keys from being read.
    for (const char* line : {"member \"duration\" is a string", "an animation is a number, not an object: skipped",
                             "member \"events\" is an object", "a key frame is a number", "member \"value\" is a string",
                             "an element of \"value\" is a string", "member \"property\" is a number"}) {
        EXPECT_TRUE(log.contains(line)) << line;
    }
}

TEST_F(CSLoaderTest, AFileThatIncludesItselfTwiceIsCutAtOnce) {
    writeFixture("res/scene/twice.csb", R"({"root": {"type": "Node", "children": [
        {"type": "ProjectNode", "file": "res/scene/twice.csb"}, {"type": "ProjectNode", "file": "res/scene/twice.csb"}]}})");
    eng::LogCapture log;
    eng::Node* node = eng::CSLoader::createNode("res/scene/twice.csb");
    ASSERT_NE(node, nullptr);
    // Both inner nodes are made, but empty: the file is recognised on its first return. With a
    // depth limit alone the nodes would double at each level, so ten levels would already end in
    // 1024.
    ASSERT_EQ(node->getChildrenCount(), 2u);
    EXPECT_EQ(node->getChildren().at(0)->getChildrenCount(), 0u);  // no copy of itself inside
    EXPECT_TRUE(log.contains("it includes itself"));
}

}  // namespace

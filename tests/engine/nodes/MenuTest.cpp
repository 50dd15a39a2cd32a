// Menus: an item's callback runs when a touch that began on it ends on it; touches that miss
// every item pass on; a callback may remove the menu.
#include "engine/nodes/Menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/Harness.h"

namespace {

// GoogleTest builds a new fixture for each test, so chosen starts empty and holds that test's
// picks alone.
class MenuTest : public testing_support::Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
    }
    // The callback appends the sender's tag to chosen, so one vector shows which items ran and in
    // what order. It captures this, so the item may be tapped only while the fixture lives.
    eng::MenuItemFont* item(const char* text, int tag, const eng::Vec2& at) {
        eng::MenuItemFont* made = eng::MenuItemFont::create(text, [this](eng::Ref* sender) {
            chosen.push_back(static_cast<eng::Node*>(sender)->getTag());
        });
        made->setTag(tag);
        made->setPosition(at);
        return made;
    }
    eng::Scene* scene = nullptr;
    std::vector<int> chosen;
};

TEST_F(MenuTest, ATapOnAnItemRunsItsCallbackWithTheItem) {
    eng::MenuItemFont* save = item("Save", 10, eng::Vec2(300, 200));
    eng::MenuItemFont* cancel = item("Cancel", 11, eng::Vec2(700, 200));
    eng::Menu* menu = eng::Menu::createWithArray({save, cancel});
    // Item positions are relative to the menu; with the menu at the origin they equal the scene
    // points tapped below.
    menu->setPosition(eng::Vec2::ZERO);
    scene->addChild(menu);
    step();

    EXPECT_EQ(save->getString(), "Save");
    EXPECT_EQ(save->getLabel()->getSystemFontName(), eng::MenuItemFont::getFontName());
    EXPECT_GT(save->getContentSize().width, 0.0f);
    EXPECT_EQ(save->getContentSize(), save->getLabel()->getContentSize());

    // Tapped in the reverse of the order of creation, so {11, 10} follows the touches and not the
    // menu's item order.
    tap(eng::Vec2(700, 200));
    tap(save);
    EXPECT_EQ(chosen, (std::vector<int>{11, 10}));
}

TEST_F(MenuTest, TouchesThatMissOrLeaveAnItemChooseNothing) {
    eng::MenuItemFont* save = item("Save", 10, eng::Vec2(300, 200));
    eng::Menu* menu = eng::Menu::createWithArray({save});
    menu->setPosition(eng::Vec2::ZERO);
    scene->addChild(menu);
    step();

    tap(eng::Vec2(568, 500));  // nowhere near
    press(eng::Vec2(300, 200));
    move(eng::Vec2(300, 500));  // slides off before lifting
    EXPECT_FALSE(save->isSelected());
    release();

    // One obstacle at a time: item disabled, item hidden, menu disabled. Each is undone before the
    // next, so a single cause stops each tap.
    save->setEnabled(false);
    tap(eng::Vec2(300, 200));
    save->setEnabled(true);
    save->setVisible(false);
    tap(eng::Vec2(300, 200));
    save->setVisible(true);
    menu->setEnabled(false);
    tap(eng::Vec2(300, 200));
    EXPECT_TRUE(chosen.empty());

    // With everything switched back on, the same point works again, so the taps above were not
    // stopped by a wrong position.
    menu->setEnabled(true);
    press(eng::Vec2(300, 200));
    EXPECT_TRUE(save->isSelected());
    release();
    EXPECT_EQ(chosen, (std::vector<int>{10}));
}

TEST_F(MenuTest, ACallbackMayRemoveTheMenuAndAnItemRemovedMidTouchIsForgotten) {
    // Captured by reference because the item must exist before its menu: the callback reads the
    // pointer at tap time, when it is set.
    eng::Menu* menu = nullptr;
    eng::MenuItemFont* close = eng::MenuItemFont::create("Close", [&](eng::Ref*) {
        chosen.push_back(1);
        menu->removeFromParent();
    });
    close->setPosition(eng::Vec2(300, 200));
    menu = eng::Menu::createWithArray({close});
    menu->setPosition(eng::Vec2::ZERO);
    scene->addChild(menu);
    step();
    tap(eng::Vec2(300, 200));
    EXPECT_EQ(chosen, (std::vector<int>{1}));
    EXPECT_EQ(scene->getChildrenCount(), 0u);

    eng::MenuItemFont* gone = item("Gone", 5, eng::Vec2(300, 200));
    eng::Menu* second = eng::Menu::createWithArray({gone});
    second->setPosition(eng::Vec2::ZERO);
    scene->addChild(second);
    step();
    press(eng::Vec2(300, 200));
    // Removed between press and release, so tag 5 must not reach chosen, which keeps just the 1
    // from the first half.
    gone->removeFromParent();
    release();
    EXPECT_EQ(chosen, (std::vector<int>{1}));
}

TEST_F(MenuTest, TheMenuFontAppliesToItemsMadeAfterwards) {
    // Name and size are static and shared by later items, so they are saved here and put back. The
    // last check also needs the saved size to be the default.
    const std::string before = eng::MenuItemFont::getFontName();
    const float size = eng::MenuItemFont::getFontSize();
    eng::MenuItemFont::setFontSize(20);
    eng::MenuItemFont* small = eng::MenuItemFont::create("A");
    EXPECT_FLOAT_EQ(small->getLabel()->getSystemFontSize(), 20.0f);
    eng::MenuItemFont::setFontSize(size);
    eng::MenuItemFont::setFontName(before);
    EXPECT_FLOAT_EQ(eng::MenuItemFont::create("A")->getLabel()->getSystemFontSize(), eng::MenuItemFont::kDefaultFontSize);
}

}  // namespace

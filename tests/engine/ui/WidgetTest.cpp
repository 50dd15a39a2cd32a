// Widgets through real touches: hit tests, clicks, cancels, enabled and visible states,
// scroll views taking drags over from their children, lists, pages and value widgets.
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UI.h"
#include "tests/support/Harness.h"

namespace {

using eng::Size;
using eng::Vec2;
using eng::ui::Widget;
using testing_support::Harness;

// Google Test builds a new fixture for every test, so each starts with its own scene and an empty
// log. Listeners append to the log as events arrive, which lets a test check their order as well
// as their presence.
class WidgetTest : public Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        scene = eng::Scene::create();
        runScene(scene);
    }
    // A 100 × 40 button centred at `centre`, logging its touch events under `name`.
    eng::ui::Button* button(const std::string& name, const Vec2& centre, eng::Node* parent = nullptr) {
        auto* made = eng::ui::Button::create();
        // By default a button takes its size from its picture or title. With that turned off the
        // 100 × 40 set next holds, and the hit-test numbers below depend on it.
        made->ignoreContentAdaptWithSize(false);
        made->setContentSize(Size(100, 40));
        made->setPosition(centre);
        // The name is captured by value because the listener runs after this call has returned.
        // The event type is used as an index into names, so that array has to follow the order of
        // the enum's values.
        made->addTouchEventListener([this, name](eng::Ref*, Widget::TouchEventType type) {
            static const char* names[] = {"began", "moved", "ended", "canceled"};
            log.push_back(name + "." + names[static_cast<int>(type)]);
        });
        made->addClickEventListener([this, name](eng::Ref*) { log.push_back(name + ".click"); });
        (parent ? parent : scene)->addChild(made);
        return made;
    }
    eng::Scene* scene = nullptr;
    std::vector<std::string> log;
};

// The button covers x 150 to 250 and y 180 to 220. The first tap is inside by 10 and 5, while x
// 251 misses the right edge by 1.
TEST_F(WidgetTest, ClickIsAnEndInsideAndLeavingCancels) {
    auto* ok = button("ok", Vec2(200, 200));
    tap(Vec2(240, 215));  // inside, near the corner
    EXPECT_EQ(log, (std::vector<std::string>{"ok.began", "ok.ended", "ok.click"}));

    log.clear();
    press(Vec2(200, 200));
    move(Vec2(400, 200));
    // The touch is released where the last move left it, 150 past the right edge. It therefore
    // ends as a cancel without a click, and the highlight must be gone.
    release();
    EXPECT_EQ(log, (std::vector<std::string>{"ok.began", "ok.moved", "ok.canceled"}));
    EXPECT_FALSE(ok->isHighlighted());

    log.clear();
    tap(Vec2(251, 200));  // just outside
    EXPECT_TRUE(log.empty());
}

// Five ways of switching off one button, two of them through its parent. In each the button must
// log nothing and the tap must reach the other button at the same point as a full click.
TEST_F(WidgetTest, HiddenDisabledOrUntouchableWidgetsTakeNoTouch) {
    struct Case {
        const char* name;
        void (*apply)(eng::ui::Button* b, eng::Node* holder);
    };
    // The holder arrives as a Node, so the last parent case casts it back to reach setEnabled.
    // That cast holds only while the loop creates the holder as a Layout.
    const Case cases[] = {
        {"hidden", [](eng::ui::Button* b, eng::Node*) { b->setVisible(false); }},
        {"parent hidden", [](eng::ui::Button*, eng::Node* holder) { holder->setVisible(false); }},
        {"disabled", [](eng::ui::Button* b, eng::Node*) { b->setEnabled(false); }},
        {"parent disabled",
         [](eng::ui::Button*, eng::Node* holder) { static_cast<eng::ui::Layout*>(holder)->setEnabled(false); }},
        {"touch off", [](eng::ui::Button* b, eng::Node*) { b->setTouchEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* holder = eng::ui::Layout::create();
        scene->addChild(holder);
        auto* back = button("back", Vec2(300, 300));
        auto* front = button("front", Vec2(300, 300), holder);
        c.apply(front, holder);
        log.clear();
        tap(Vec2(300, 300));
        EXPECT_EQ(log, (std::vector<std::string>{"back.began", "back.ended", "back.click"}));
        holder->removeFromParent();
        back->removeFromParent();
    }
}

// Both buttons belong to the scene and share one point, and the one added last gets the touch
// first. It swallows by default, so back logs nothing.
TEST_F(WidgetTest, FrontButtonSwallowsUnlessToldNot) {
    button("back", Vec2(300, 300));
    auto* front = button("front", Vec2(300, 300));
    tap(Vec2(300, 300));
    EXPECT_EQ(log, (std::vector<std::string>{"front.began", "front.ended", "front.click"}));
    log.clear();
    // With swallowing off both buttons follow the touch. On release front gets its end and its
    // click before back gets its end, hence the order in the expected list.
    front->setSwallowTouches(false);
    tap(Vec2(300, 300));
    EXPECT_EQ(log, (std::vector<std::string>{"front.began", "back.began", "front.ended", "front.click", "back.ended",
                                             "back.click"}));
}

// Scaling by 2 makes the button cover x 100 to 300 and y 160 to 240 in the world. The point (290,
// 235) is inside by 10 and 5, though it would miss an unscaled button, and (310, 200) is outside
// by 10.
TEST_F(WidgetTest, HitTestUsesWorldBoundsUnderScaledParents) {
    auto* holder = eng::Node::create();
    holder->setScale(2.0f);
    scene->addChild(holder);
    button("scaled", Vec2(100, 100), holder);  // in the world: centre (200, 200), 200 × 80
    tap(Vec2(290, 235));
    EXPECT_EQ(log.size(), 3u);
    log.clear();
    tap(Vec2(310, 200));
    EXPECT_TRUE(log.empty());
}

// The list covers x 100 to 300 and y 100 to 400. Item tops are 110 apart, counted down from 400,
// so item 0 covers y 300 to 400 and item 2 covers y 80 to 180, partly below the view.
TEST_F(WidgetTest, ADragOnAListItemScrollsTheListAndCancelsTheItem) {
    auto* list = eng::ui::ListView::create();
    list->setContentSize(Size(200, 300));
    list->setPosition(Vec2(100, 100));
    scene->addChild(list);
    for (int i = 0; i < 10; ++i) {
        auto* item = eng::ui::Button::create();
        item->ignoreContentAdaptWithSize(false);
        item->setContentSize(Size(200, 100));
        item->setName("item" + std::to_string(i));
        item->addTouchEventListener([this, i](eng::Ref*, Widget::TouchEventType type) {
            if (type == Widget::TouchEventType::CANCELED) log.push_back("cancel" + std::to_string(i));
        });
        item->addClickEventListener([this, i](eng::Ref*) { log.push_back("click" + std::to_string(i)); });
        list->pushBackCustomItem(item);
    }
    list->setItemsMargin(10);
    ASSERT_EQ(list->getItems().size(), 10u);
    // Ten items of 100 and nine gaps of 10 make 1090. In a view 300 high the content starts at y
    // 300 - 1090 = -790, which puts its top at the view's top.
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 1090));
    // The first item sits at the top of the view.
    EXPECT_NEAR(list->getItem(0)->convertToWorldSpaceAR(Vec2::ZERO).y, 100 + 300 - 50, 1e-3);
    EXPECT_EQ(list->getChildByName("item3"), list->getItem(3));

    tap(Vec2(200, 350));  // on item 0
    EXPECT_EQ(log, (std::vector<std::string>{"click0"}));
    log.clear();
    drag(Vec2(200, 150), Vec2(200, 350), 10);  // starts on item 2, pulls the list up
    // The press began on item 2, but once the list takes the drag over, the item gets a cancel and
    // no click.
    EXPECT_EQ(log, (std::vector<std::string>{"cancel2"}));
    EXPECT_NEAR(list->getInnerContainerPosition().y, -790 + 200, 1e-3);

    // The animated scroll is still running right after the call, and 30 steps have to finish it.
    // At y 0 the content's lower edge meets the view's.
    list->scrollToBottom(0.5f, true);
    EXPECT_TRUE(list->isAutoScrolling());
    step(30);
    EXPECT_FALSE(list->isAutoScrolling());
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 0);
    list->jumpToTop();
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -790);
}

// Each page is as wide as the view, 400. The first drag covers 50, an eighth of that, and springs
// back without an event; the second covers 150, three eighths, and turns the page.
TEST_F(WidgetTest, PagesTurnOnALongEnoughDrag) {
    auto* pages = eng::ui::PageView::create();
    pages->setContentSize(Size(400, 300));
    scene->addChild(pages);
    for (int i = 0; i < 3; ++i) pages->addPage(eng::ui::Layout::create());
    int turns = 0;
    pages->addEventListener([&](eng::Ref*, eng::ui::PageView::EventType) { ++turns; });
    drag(Vec2(300, 150), Vec2(250, 150));  // a short drag springs back
    step(20);
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
    EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, 0);
    drag(Vec2(300, 150), Vec2(150, 150));
    step(20);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    EXPECT_FLOAT_EQ(pages->getInnerContainerPosition().x, -400);
    EXPECT_EQ(turns, 1);
    pages->scrollToPage(5);  // clamped to the last page
    step(20);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
}

TEST_F(WidgetTest, ValueWidgets) {
    auto* bar = eng::ui::LoadingBar::create();
    bar->ignoreContentAdaptWithSize(false);
    bar->setContentSize(Size(200, 20));
    // Percentages are clamped to the range 0 to 100. The first pair is spelled out so that the
    // element type of the list can be deduced; the others convert to it.
    for (auto [given, kept] : {std::pair{-5.0f, 0.0f}, {42.5f, 42.5f}, {130.0f, 100.0f}}) {
        bar->setPercent(given);
        EXPECT_EQ(bar->getPercent(), kept);
    }
    bar->setPercent(25);
    // Filled from the right, 25 percent of 200 is 50 wide and starts at 200 - 50 = 150.
    bar->setDirection(eng::ui::LoadingBar::Direction::RIGHT);
    EXPECT_EQ(bar->getFilledRect().origin.x, 150);
    EXPECT_EQ(bar->getFilledRect().size.width, 50);

    auto* box = eng::ui::CheckBox::create();
    box->ignoreContentAdaptWithSize(false);
    box->setContentSize(Size(40, 40));
    box->setPosition(Vec2(500, 500));
    scene->addChild(box);
    std::vector<eng::ui::CheckBox::EventType> toggles;
    box->addEventListener([&](eng::Ref*, eng::ui::CheckBox::EventType type) { toggles.push_back(type); });
    tap(Vec2(500, 500));
    tap(Vec2(500, 500));
    EXPECT_EQ(toggles, (std::vector<eng::ui::CheckBox::EventType>{eng::ui::CheckBox::EventType::SELECTED,
                                                                  eng::ui::CheckBox::EventType::UNSELECTED}));

    auto* slider = eng::ui::Slider::create();
    slider->ignoreContentAdaptWithSize(false);
    slider->setContentSize(Size(200, 20));
    slider->setPosition(Vec2(300, 100));  // spans x 200..400
    scene->addChild(slider);
    int changes = 0;
    slider->addEventListener([&](eng::Ref*, eng::ui::Slider::EventType type) {
        if (type == eng::ui::Slider::EventType::ON_PERCENTAGE_CHANGED) ++changes;
    });
    // The press alone already sets the value: (250 - 200) / 200 is 25 percent. The move to x 450
    // would give 125 percent and is clamped to 100.
    press(Vec2(250, 100));
    EXPECT_EQ(slider->getPercent(), 25);
    move(Vec2(450, 100));  // past the end
    release();
    EXPECT_EQ(slider->getPercent(), 100);
    // One change for the press and one for the move; the release adds none.
    EXPECT_EQ(changes, 2);
}

TEST_F(WidgetTest, TextFieldTypesWhileAttachedWithinItsLimit) {
    auto* field = eng::ui::TextField::create("name", "Arial", 20);
    field->setMaxLengthEnabled(true);
    field->setMaxLength(5);
    field->setPosition(Vec2(500, 300));
    scene->addChild(field);
    EXPECT_EQ(field->getDisplayedText(), "name");
    field->insertText("ignored");  // no keyboard yet
    EXPECT_EQ(field->getString(), "");
    tap(Vec2(500, 300));
    EXPECT_TRUE(field->isAttached());
    field->insertText("Zoë");
    // The limit counts characters. Three are in already, so only r and i of these five fit. The
    // result has five characters but six bytes, as ë takes two in UTF-8.
    field->insertText("rider");
    EXPECT_EQ(field->getString(), "Zoëri");
    // Each call removes one whole character: i, r, then both bytes of ë. Cutting a single byte
    // would leave broken UTF-8.
    field->deleteBackward();
    field->deleteBackward();
    field->deleteBackward();
    EXPECT_EQ(field->getString(), "Zo");
    field->setPasswordEnabled(true);
    EXPECT_EQ(field->getDisplayedText(), "**");
    field->insertText("\n");
    EXPECT_FALSE(field->isAttached());
}

TEST_F(WidgetTest, OwnPicturesSurviveRemovingAllChildren) {
    auto* panel = eng::ui::Layout::create();
    panel->setBackGroundColorType(eng::ui::Layout::BackGroundColorType::SOLID);
    panel->setBackGroundColor(eng::Color3B(10, 20, 30));
    panel->setBackGroundColorOpacity(160);
    auto* ok = eng::ui::Button::create();
    ok->setTitleText("OK");
    panel->addChild(ok);
    panel->addChild(eng::Node::create());
    // Taken after the title is set, so that whatever the title adds to the count is in both
    // readings.
    const size_t own = ok->getChildrenCount();
    ok->removeAllChildren();
    EXPECT_EQ(ok->getChildrenCount(), own);
    EXPECT_EQ(ok->getTitleText(), "OK");
    panel->removeAllChildren();
    EXPECT_EQ(panel->getChildrenCount(), 0u);
    EXPECT_EQ(panel->getBackGroundColorOpacity(), 160);
}

TEST_F(WidgetTest, ButtonTakesItsPicturesSizeAndTouchesInsideIt) {
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/engine/sample_sheet.plist");
    struct Case {
        const char* picture;
        Widget::TextureResType type;
        Size size;
    } cases[] = {
        {"sample_wide.png", Widget::TextureResType::PLIST, Size(120, 30)},
        {"res/engine/sample_image.png", Widget::TextureResType::LOCAL, Size(64, 32)},
    };
    for (const auto& c : cases) {
        // No size is set, so the button takes the picture's. The 120 wide picture has its right
        // edge at 560 and is tapped at 559 and 562; the 64 wide one has its edge at 532 and is
        // tapped at 531 and 534.
        auto* b = eng::ui::Button::create(c.picture, "", "", c.type);
        ASSERT_NE(b, nullptr) << c.picture;
        EXPECT_EQ(b->getContentSize(), c.size) << c.picture;
        b->setPosition(Vec2(500, 300));
        int clicks = 0;
        b->addClickEventListener([&](eng::Ref*) { ++clicks; });
        scene->addChild(b);
        tap(Vec2(500 + c.size.width / 2 - 1, 300));  // just inside the right edge
        tap(Vec2(500 + c.size.width / 2 + 2, 300));  // just outside
        EXPECT_EQ(clicks, 1) << c.picture;
        b->removeFromParent();
    }
}

TEST_F(WidgetTest, TitleOnlyButtonsTakeTheirTitlesSizeAndStackInAList) {
    auto* list = eng::ui::ListView::create();
    list->setContentSize(Size(400, 300));
    list->setPosition(Vec2(100, 100));
    scene->addChild(list);
    std::vector<std::string> clicked;
    for (const char* title : {"Short", "A much longer title", "Mid title"}) {
        auto* b = eng::ui::Button::create();
        b->setTitleText(title);
        b->setTitleFontSize(40);
        b->setName(title);
        b->addClickEventListener([&, title](eng::Ref*) { clicked.push_back(title); });
        list->pushBackCustomItem(b);
    }
    auto* shortOne = list->getItem(0);
    auto* longOne = list->getItem(1);
    const Size titleSize = static_cast<eng::ui::Button*>(longOne)->getTitleLabel()->getContentSize();
    EXPECT_GT(titleSize.width, 0);
    EXPECT_EQ(longOne->getContentSize(), titleSize);
    EXPECT_LT(shortOne->getContentSize().width, longOne->getContentSize().width);
    // A bigger title grows the button again.
    static_cast<eng::ui::Button*>(list->getItem(2))->setTitleFontSize(60);
    // The third button grew after it was put in the list, so the list is laid out again before
    // sizes and positions are compared.
    list->doLayout();
    EXPECT_GT(list->getItem(2)->getContentSize().height, longOne->getContentSize().height);

    // Stacked from the top, one below the other, and each takes its own taps.
    EXPECT_GT(shortOne->getPositionY(), longOne->getPositionY());
    for (int i = 0; i < 3; ++i) tap(list->getItem(i)->convertToWorldSpace(Vec2(2, 2)));
    EXPECT_EQ(clicked, (std::vector<std::string>{"Short", "A much longer title", "Mid title"}));

    // A normal picture loaded later sets the size again.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/engine/sample_sheet.plist");
    auto* b = static_cast<eng::ui::Button*>(shortOne);
    // From here the picture decides the size and the title no longer does: 60 × 60 stays even
    // under a much longer title.
    b->loadTextureNormal("sample_square.png", Widget::TextureResType::PLIST);
    EXPECT_EQ(b->getContentSize(), Size(60, 60));
    b->setTitleText("Now a far longer title than the picture");
    EXPECT_EQ(b->getContentSize(), Size(60, 60));
}

TEST_F(WidgetTest, MissingImagesLeaveWorkingWidgets) {
    eng::LogCapture logs;
    auto* b = eng::ui::Button::create("res/none.png", "res/none_pressed.png", "", Widget::TextureResType::LOCAL);
    ASSERT_NE(b, nullptr);
    auto* image = eng::ui::ImageView::create("none.png", Widget::TextureResType::PLIST);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getContentSize(), Size::ZERO);
    // A button or image view is still created when its picture is missing, but a Scale9Sprite
    // comes back null, so callers have to check for it.
    EXPECT_EQ(eng::ui::Scale9Sprite::create("res/none.png"), nullptr);
    EXPECT_TRUE(logs.contains("none.png"));
}

}  // namespace

namespace {

class ScrollViewTest : public testing_support::Harness {};

// Short content is pinned to the view's top, so its y is the view height less its own: 300 - 0 =
// 300 for the empty list and 300 - 76 = 224 with one item. The list has no parent and is not
// moved, so world coordinates equal its own.
TEST_F(ScrollViewTest, ContentSmallerThanTheViewSitsAtItsTop) {
    auto* view = eng::ui::ScrollView::create();
    view->setContentSize(eng::Size(500, 300));
    // Without a size of its own the content is the view.
    EXPECT_EQ(view->getInnerContainerSize(), eng::Size(500, 300));
    EXPECT_EQ(view->getInnerContainerPosition(), eng::Vec2::ZERO);

    auto* list = eng::ui::ListView::create();
    list->setContentSize(eng::Size(506, 300));
    list->setInnerContainerSize(eng::Size(506, 0));  // an empty list
    EXPECT_EQ(list->getInnerContainerSize(), eng::Size(506, 0));
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 300);
    auto* item = eng::ui::Layout::create();
    item->setContentSize(eng::Size(506, 76));
    list->pushBackCustomItem(item);
    EXPECT_EQ(list->getInnerContainerSize(), eng::Size(506, 76));
    EXPECT_FLOAT_EQ(item->convertToWorldSpace(eng::Vec2(0, 76)).y, 300);  // its top at the view's top
    list->jumpToBottom();  // nothing to scroll
    // At y 0 the item would drop to the bottom of the view; content shorter than the view has to
    // stay at 224.
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 224);
}

}  // namespace

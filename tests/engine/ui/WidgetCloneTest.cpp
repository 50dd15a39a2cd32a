// Widget copies: a row template from a scene file cloned into many rows, each copy of the
// same kind, look and state as its model, independent of it, and animated by the file's
// timeline; containers copy their items in order.
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/scenefile/CSLoader.h"
#include "engine/ui/UI.h"
#include "tests/support/Harness.h"

namespace {

using eng::Size;
using eng::Vec2;
using eng::ui::Widget;

// A scene file with one hidden row, "listItem", holding a child of several widget kinds and one
// plain sprite, "deco". The timeline finds its target by action tag: 6 is the button "b_go", whose
// scale goes from 0.5 to 1 over 30 frames.
const char* kRow = R"({
  "version": 1,
  "root": {
    "type": "Layer", "name": "root", "size": [400, 300],
    "children": [
      {"type": "Layout", "name": "listItem", "actionTag": 5, "size": [300, 60], "anchor": [0, 0.5],
       "position": [20, 150], "visible": false, "backgroundColor": "#203040", "backgroundOpacity": 90,
       "children": [
         {"type": "Text", "name": "t_rank_name", "text": "Alice", "font": "Arial", "fontSize": 22,
          "textColor": "#ffcc00", "position": [80, 30], "hAlign": "left"},
         {"type": "TextAtlas", "name": "ranking", "text": "12", "itemWidth": 14, "itemHeight": 20,
          "startChar": "0", "position": [20, 30]},
         {"type": "ImageView", "name": "Image", "frame": "sample_square.png", "position": [160, 30],
          "scale": 0.5, "opacity": 200},
         {"type": "Button", "name": "b_go", "tag": 12, "actionTag": 6, "normal": "sample_wide.png",
          "texType": "frame", "text": "Go", "fontSize": 18, "position": [250, 30], "touch": true},
         {"type": "Sprite", "name": "deco", "frame": "sample_dot.png"}
       ]}
    ]
  },
  "timeline": {
    "duration": 30,
    "frames": [{"actionTag": 6, "property": "scale",
                "keys": [{"frame": 0, "value": [0.5, 0.5]}, {"frame": 30, "value": [1, 1]}]}]
  }
})";

class WidgetCloneTest : public testing_support::Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        // The sheet is loaded before any row, because the row names its images as frames of it,
        // such as "sample_square.png".
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/engine/sample_sheet.plist");
        writeFixture("res/scene/row.csb", kRow);
        scene = eng::Scene::create();
        runScene(scene);
    }
    // Loads the file afresh, hangs its root in the scene and returns the row inside that root, not
    // the root. EXPECT is used since ASSERT cannot stand in a function that returns a value, so
    // callers check the result themselves.
    Widget* loadTemplate() {
        eng::Node* root = eng::CSLoader::createNode("res/scene/row.csb");
        EXPECT_NE(root, nullptr);
        scene->addChild(root);
        return root->getChildByName<Widget*>("listItem");
    }
    eng::Scene* scene = nullptr;
};

TEST_F(WidgetCloneTest, RowCopyHasTheTemplatesKindsLookAndPlacement) {
    Widget* model = loadTemplate();
    ASSERT_NE(model, nullptr);
    auto* modelName = model->getChildByName<eng::ui::Text*>("t_rank_name");
    // Outline and shadow are set in code and are not in the file, so a copy that has them took
    // them from the live widget.
    modelName->enableOutline(eng::Color4B(0, 0, 0, 255), 2);
    modelName->enableShadow(eng::Color4B(10, 20, 30, 255), Size(3, -3));
    // clone() returns a Widget; the cast shows that the copy is a Layout like its model.
    auto* row = dynamic_cast<eng::ui::Layout*>(model->clone());
    ASSERT_NE(row, nullptr);

    // A copy belongs to no parent until the caller adds it, although the model has one.
    EXPECT_EQ(row->getParent(), nullptr);
    EXPECT_EQ(row->getName(), "listItem");
    EXPECT_EQ(row->getContentSize(), Size(300, 60));
    EXPECT_EQ(row->getAnchorPoint(), Vec2(0, 0.5f));
    EXPECT_EQ(row->getPosition(), Vec2(20, 150));
    // Hidden like its model; whoever wants to see a copy must show it.
    EXPECT_FALSE(row->isVisible());
    // The file only gives a background color, and that makes the type SOLID.
    EXPECT_EQ(row->getBackGroundColorType(), eng::ui::Layout::BackGroundColorType::SOLID);
    EXPECT_EQ(row->getBackGroundColor(), eng::Color3B(0x20, 0x30, 0x40));
    EXPECT_EQ(row->getBackGroundColorOpacity(), 90);

    auto* name = row->getChildByName<eng::ui::Text*>("t_rank_name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getString(), "Alice");
    EXPECT_EQ(name->getFontSize(), 22);
    // "#ffcc00" has no alpha part and reads as fully opaque.
    EXPECT_EQ(name->getTextColor(), eng::Color4B(0xff, 0xcc, 0x00, 255));
    EXPECT_EQ(name->getTextHorizontalAlignment(), eng::TextHAlignment::LEFT);
    // Compared with the model instead of fixed numbers, since the size of a text depends on its
    // font.
    EXPECT_EQ(name->getContentSize(), model->getChildByName("t_rank_name")->getContentSize());
    EXPECT_TRUE(name->getLabel()->isOutlineEnabled());
    EXPECT_EQ(name->getLabel()->getOutlineSize(), 2);
    EXPECT_EQ(name->getLabel()->getShadowColor(), eng::Color4B(10, 20, 30, 255));
    EXPECT_EQ(name->getLabel()->getShadowOffset(), Size(3, -3));

    auto* rank = row->getChildByName<eng::ui::TextAtlas*>("ranking");
    ASSERT_NE(rank, nullptr);
    EXPECT_EQ(rank->getString(), "12");
    EXPECT_EQ(rank->getItemWidth(), 14);
    // Two characters of 14 × 20 each, side by side: 28 × 20.
    EXPECT_EQ(rank->getContentSize(), Size(28, 20));

    auto* image = row->getChildByName<eng::ui::ImageView*>("Image");
    ASSERT_NE(image, nullptr);
    eng::SpriteFrame* square = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("sample_square.png");
    // The copy shows the very frame held by the cache.
    EXPECT_TRUE(image->getRenderer()->isFrameDisplayed(square));
    // The content size is the unscaled 60 × 60; the scale of 0.5 is copied as a value of its own
    // and not multiplied in.
    EXPECT_EQ(image->getContentSize(), Size(60, 60));
    EXPECT_EQ(image->getScale(), 0.5f);
    EXPECT_EQ(image->getOpacity(), 200);

    auto* go = row->getChildByName<eng::ui::Button*>("b_go");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->getTag(), 12);
    EXPECT_EQ(go->getTitleText(), "Go");
    EXPECT_EQ(go->getTitleFontSize(), 18);
    // The file gives the button no size, so it has that of its image, "sample_wide.png".
    EXPECT_EQ(go->getContentSize(), Size(120, 30));
    EXPECT_TRUE(go->isTouchEnabled());

    // Only widgets are copied; a plain sprite of the template stays behind.
    EXPECT_NE(model->getChildByName("deco"), nullptr);
    EXPECT_EQ(row->getChildByName("deco"), nullptr);
}

TEST_F(WidgetCloneTest, CopiesAreIndependentOfTheirModelAndOfEachOther) {
    Widget* model = loadTemplate();
    ASSERT_NE(model, nullptr);
    std::vector<Widget*> rows;
    for (const char* who : {"Bob", "Carol", "Dan"}) {
        Widget* row = model->clone();
        // The template is hidden and so is a fresh copy; each row must be shown before use.
        row->setVisible(true);
        // The index is the number of rows so far, read before push_back: y is 0, 60 and 120.
        row->setPosition(20, 60.0f * rows.size());
        row->getChildByName<eng::ui::Text*>("t_rank_name")->setString(who);
        // The new image has another size, so a picture shared with the model or another row would
        // show in the sizes below.
        row->getChildByName<eng::ui::ImageView*>("Image")->loadTexture("sample_tall.png",
                                                                       Widget::TextureResType::PLIST);
        scene->addChild(row);
        rows.push_back(row);
    }
    // Nothing done to the three copies may reach the model: it is still hidden, in its place, with
    // its own text and image.
    EXPECT_FALSE(model->isVisible());
    EXPECT_EQ(model->getPosition(), Vec2(20, 150));
    EXPECT_EQ(model->getChildByName<eng::ui::Text*>("t_rank_name")->getString(), "Alice");
    EXPECT_EQ(model->getChildByName("Image")->getContentSize(), Size(60, 60));
    EXPECT_EQ(rows[0]->getChildByName<eng::ui::Text*>("t_rank_name")->getString(), "Bob");
    EXPECT_EQ(rows[2]->getChildByName<eng::ui::Text*>("t_rank_name")->getString(), "Dan");
    // The new image is 20 × 90, where the template's was 60 × 60.
    EXPECT_EQ(rows[1]->getChildByName("Image")->getContentSize(), Size(20, 90));
}

TEST_F(WidgetCloneTest, TheTemplatesTimelinePlaysOnACopy) {
    Widget* model = loadTemplate();
    ASSERT_NE(model, nullptr);
    Widget* row = model->clone();
    scene->addChild(row);
    // Each copy is given a timeline of its own, made from the file.
    eng::ActionTimeline* timeline = eng::CSLoader::createTimeline("res/scene/row.csb");
    ASSERT_NE(timeline, nullptr);
    // The timeline runs on the row and must find the button inside it, which works only if the
    // copy kept action tag 6.
    row->runAction(timeline);
    timeline->gotoFrameAndPlay(0, false);
    // One step more than the 30 frames of the timeline, so that its last key is reached.
    step(31);
    EXPECT_FLOAT_EQ(row->getChildByName("b_go")->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(model->getChildByName("b_go")->getScale(), 1.0f);  // untouched by the copy's timeline

    Widget* second = model->clone();
    scene->addChild(second);
    eng::ActionTimeline* half = eng::CSLoader::createTimeline("res/scene/row.csb");
    second->runAction(half);
    half->gotoFrameAndPause(15);
    // Frame 15 of 30 is halfway: 0.5 + 0.5 × 15 / 30 = 0.75. The pause applies that pose at once,
    // without a step.
    EXPECT_FLOAT_EQ(second->getChildByName("b_go")->getScale(), 0.75f);
    // The second timeline moves only the row it runs on; the first copy keeps its end value.
    EXPECT_FLOAT_EQ(row->getChildByName("b_go")->getScale(), 1.0f);
}

TEST_F(WidgetCloneTest, CopiedButtonsTakeTapsAndReportThemselves) {
    std::vector<eng::Ref*> clicked;
    auto* model = eng::ui::Button::create("sample_square.png", "", "", Widget::TextureResType::PLIST);
    // Only the model is given a listener, before it is cloned; the copy's taps can be recorded
    // only because the listener is copied too.
    model->addClickEventListener([&](eng::Ref* sender) { clicked.push_back(sender); });
    model->setPosition(100, 100);
    scene->addChild(model);

    auto* copy = dynamic_cast<eng::ui::Button*>(model->clone());
    ASSERT_NE(copy, nullptr);
    // The image is 60 wide, so 200 between the two keeps each tap on one button.
    copy->setPosition(300, 100);
    scene->addChild(copy);

    tap(Vec2(300, 100));
    tap(Vec2(100, 100));
    // In order of the taps, copy first. The sender is the button that was tapped, not the one the
    // listener was first set on.
    EXPECT_EQ(clicked, (std::vector<eng::Ref*>{copy, model}));

    // A disabled model gives a disabled copy.
    model->setEnabled(false);
    Widget* off = model->clone();
    off->setPosition(500, 100);
    scene->addChild(off);
    // Forgets the two taps above, so that the list speaks only of the disabled copy.
    clicked.clear();
    tap(Vec2(500, 100));
    EXPECT_TRUE(clicked.empty());
    EXPECT_FALSE(off->isEnabled());
}

TEST_F(WidgetCloneTest, NineSliceButtonKeepsItsSizeAndInsets) {
    auto* model = eng::ui::Button::create("sample_square.png", "", "", Widget::TextureResType::PLIST);
    model->setScale9Enabled(true);
    // On a 60 × 60 image these insets leave a stretching middle of 40 × 40 and a border of 10 on
    // each side.
    model->setCapInsets(eng::Rect(10, 10, 40, 40));
    model->setContentSize(Size(200, 50));
    auto* copy = dynamic_cast<eng::ui::Button*>(model->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isScale9Enabled());
    EXPECT_EQ(copy->getContentSize(), Size(200, 50));
    // The insets and the size must also reach the renderer that draws the button, not just the
    // widget.
    EXPECT_EQ(copy->getNormalRenderer()->getCapInsets(), eng::Rect(10, 10, 40, 40));
    EXPECT_EQ(copy->getNormalRenderer()->getContentSize(), Size(200, 50));
    // The original size stays that of the image, though the button is stretched to 200 × 50.
    EXPECT_EQ(copy->getNormalRenderer()->getOriginalSize(), Size(60, 60));
}

TEST_F(WidgetCloneTest, EveryKindCopiesToItsOwnKind) {
    // Functions instead of widgets, so that each model is made in the loop just before it is
    // cloned. They are created without image or text, so cloning must cope with bare widgets as
    // well.
    const std::vector<std::function<Widget*()>> makers = {
        [] { return Widget::create(); },
        [] { return eng::ui::Button::create(); },
        [] { return eng::ui::ImageView::create(); },
        [] { return eng::ui::LoadingBar::create(); },
        [] { return eng::ui::Text::create(); },
        [] { return eng::ui::TextAtlas::create(); },
        [] { return eng::ui::TextBMFont::create(); },
        [] { return eng::ui::TextField::create(); },
        [] { return eng::ui::Layout::create(); },
        [] { return eng::ui::ScrollView::create(); },
        [] { return eng::ui::ListView::create(); },
        [] { return eng::ui::PageView::create(); },
        [] { return eng::ui::CheckBox::create(); },
        [] { return eng::ui::Slider::create(); },
    };
    for (const auto& make : makers) {
        Widget* model = make();
        Widget* copy = model->clone();
        ASSERT_NE(copy, nullptr);
        // typeid on the objects compares their exact classes. A copy made as a base class, which
        // would still be a usable Widget, fails here.
        EXPECT_EQ(typeid(*copy), typeid(*model)) << typeid(*model).name();
    }
}

TEST_F(WidgetCloneTest, ValueWidgetsKeepTheirValues) {
    auto* bar = eng::ui::LoadingBar::create("sample_wide.png", Widget::TextureResType::PLIST, 40);
    // Set away from the usual left-to-right filling, so that a copy made with defaults would
    // differ in its filled part.
    bar->setDirection(eng::ui::LoadingBar::Direction::RIGHT);
    auto* barCopy = static_cast<eng::ui::LoadingBar*>(bar->clone());
    EXPECT_EQ(barCopy->getPercent(), 40);
    EXPECT_EQ(barCopy->getDirection(), eng::ui::LoadingBar::Direction::RIGHT);
    // The percentage and the direction must also have been applied: the filled area and the part
    // of the texture shown are compared with the model's.
    EXPECT_EQ(barCopy->getFilledRect(), bar->getFilledRect());
    EXPECT_EQ(barCopy->getRenderer()->getTextureRect(), bar->getRenderer()->getTextureRect());

    auto* box = eng::ui::CheckBox::create("sample_square.png", "sample_dot.png", Widget::TextureResType::PLIST);
    box->setSelected(true);
    auto* boxCopy = static_cast<eng::ui::CheckBox*>(box->clone());
    EXPECT_TRUE(boxCopy->isSelected());
    // The selected state has to reach the cross drawn on the box, not only the flag.
    EXPECT_TRUE(boxCopy->getFrontCrossRenderer()->isVisible());

    auto* wrapped = eng::ui::Text::create("a long line that wraps", "Arial", 20);
    // With a fixed text area the widget has exactly that size, and the text wraps inside it; the
    // copy must break into as many lines.
    wrapped->setTextAreaSize(Size(80, 200));
    auto* wrappedCopy = static_cast<eng::ui::Text*>(wrapped->clone());
    EXPECT_EQ(wrappedCopy->getTextAreaSize(), Size(80, 200));
    EXPECT_EQ(wrappedCopy->getContentSize(), Size(80, 200));
    EXPECT_EQ(wrappedCopy->getLabel()->getStringNumLines(), wrapped->getLabel()->getStringNumLines());

    auto* field = eng::ui::TextField::create("name", "Arial", 20);
    field->setMaxLengthEnabled(true);
    // The limit is set before the text, and "abc" fills it exactly, so the "d" inserted into the
    // copy below finds no room.
    field->setMaxLength(3);
    field->setPasswordEnabled(true);
    field->setString("abc");
    auto* fieldCopy = static_cast<eng::ui::TextField*>(field->clone());
    EXPECT_EQ(fieldCopy->getString(), "abc");
    EXPECT_EQ(fieldCopy->getPlaceHolder(), "name");
    // Only the text shown is masked; getString() still gives the plain "abc".
    EXPECT_EQ(fieldCopy->getDisplayedText(), "***");
    fieldCopy->insertText("d");
    EXPECT_EQ(fieldCopy->getString(), "abc");  // the limit came along
}

TEST_F(WidgetCloneTest, ContainersCopyTheirItemsInOrder) {
    auto* list = eng::ui::ListView::create();
    list->setContentSize(Size(200, 100));
    list->setItemsMargin(4);
    for (const char* text : {"one", "two", "three"}) {
        auto* item = eng::ui::Text::create(text, "Arial", 20);
        item->setName(text);
        list->pushBackCustomItem(item);
    }
    // Index 2 is "three", the last item. The list then holds two items of the same name, so a copy
    // that went by name would lose or mix them up.
    list->insertCustomItem(list->getItem(2)->clone(), 0);  // a copy of "three" first
    auto* copy = dynamic_cast<eng::ui::ListView*>(list->clone());
    ASSERT_NE(copy, nullptr);
    std::vector<std::string> names;
    for (Widget* item : copy->getItems()) names.push_back(item->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"three", "one", "two", "three"}));
    EXPECT_EQ(copy->getItemsMargin(), 4);
    // The inner size results from the four items and the margin of 4, so it agrees only if both
    // were copied.
    EXPECT_EQ(copy->getInnerContainerSize(), list->getInnerContainerSize());
    for (size_t i = 0; i < names.size(); ++i) {
        // The items already stand in their places; no frame is stepped to lay the copy out.
        EXPECT_EQ(copy->getItem(i)->getPosition(), list->getItem(i)->getPosition()) << i;
        EXPECT_NE(copy->getItem(i), list->getItem(i));
    }

    auto* scroll = eng::ui::ScrollView::create();
    scroll->setContentSize(Size(200, 100));
    scroll->setInnerContainerSize(Size(200, 400));
    // Scrolls away from the start, so that the position compared below is not the one a new view
    // has.
    scroll->jumpToBottom();
    auto* label = eng::ui::Text::create("deep", "Arial", 20);
    label->setName("deep");
    // A child added to the scroll view goes into its inner container, and the view still finds it
    // by name.
    scroll->addChild(label);
    auto* scrollCopy = static_cast<eng::ui::ScrollView*>(scroll->clone());
    EXPECT_EQ(scrollCopy->getInnerContainerSize(), Size(200, 400));
    EXPECT_EQ(scrollCopy->getInnerContainerPosition(), scroll->getInnerContainerPosition());
    ASSERT_NE(scrollCopy->getChildByName("deep"), nullptr);
    // The copied child must hang in the copy's own inner container, so that it scrolls with the
    // rest.
    EXPECT_EQ(scrollCopy->getChildByName("deep")->getParent(), scrollCopy->getInnerContainer());

    auto* pages = eng::ui::PageView::create();
    pages->setContentSize(Size(100, 100));
    for (int i = 0; i < 3; ++i) pages->addPage(eng::ui::Layout::create());
    // The last of the three pages. The copy must take over both the index and the scroll offset
    // that goes with it.
    pages->setCurrentPageIndex(2);
    auto* pagesCopy = static_cast<eng::ui::PageView*>(pages->clone());
    EXPECT_EQ(pagesCopy->getPages().size(), 3u);
    EXPECT_EQ(pagesCopy->getCurrentPageIndex(), 2);
    EXPECT_EQ(pagesCopy->getInnerContainerPosition(), pages->getInnerContainerPosition());
}

// A copy takes its model's font as resolved: a font file stays a font file, a system font
// name stays a system font, a missing file stays drawn with the system font.
TEST_F(WidgetCloneTest, TextCopiesKeepTheirModelsKindOfFont) {
    // Each font is paired with the type it resolves to; the missing file is expected as SYSTEM.
    const struct {
        const char* font;
        eng::Label::FontType type;
    } rows[] = {{"res/fonts/font3.ttf", eng::Label::FontType::TTF},
                {"Arial", eng::Label::FontType::SYSTEM},
                {"res/fonts/missing.ttf", eng::Label::FontType::SYSTEM}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.font);
        eng::ui::Text* model = eng::ui::Text::create("Abc", r.font, 20);
        auto* copy = dynamic_cast<eng::ui::Text*>(model->clone());
        ASSERT_NE(copy, nullptr);
        // The model is checked first, so that a font resolved wrongly at creation is not taken for
        // a fault of cloning.
        EXPECT_EQ(static_cast<eng::Label*>(model->getVirtualRenderer())->getFontType(), r.type);
        auto* label = static_cast<eng::Label*>(copy->getVirtualRenderer());
        EXPECT_EQ(label->getFontType(), r.type);
        // The name stays as it was asked for, even for the missing file that is drawn with the
        // system font.
        EXPECT_EQ(label->getFontName(), r.font);
        EXPECT_EQ(copy->getFontName(), r.font);
        EXPECT_EQ(copy->getContentSize(), model->getContentSize());
    }
}

}  // namespace

// Labels measure with FreeType as they draw: sizes against the pen advances FreeType gives and
// the ink drawn; bold and outline; the kept bitmap and what renders it again.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/nodes/Label.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/FontRasterizer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "tests/support/Harness.h"

namespace {

using eng::Label;
using eng::Size;
using Font = eng::FontRasterizer;

// Code points of UTF-8 text of up to three bytes a character (the texts below).
std::vector<char32_t> decode(const std::string& text) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : 3;
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : (c & 0x0F);
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

// The pen advance FreeType itself gives `text` at `size` pixels, straight from the font files:
// the system font, and the fallback font for the characters it lacks.
float freetypeAdvance(const std::string& text, int size) {
    FT_Library library = nullptr;
    FT_Face latin = nullptr, chinese = nullptr;
    if (FT_Init_FreeType(&library) != 0) return -1;
    FT_New_Face(library, Font::systemFontPath(), 0, &latin);
    FT_New_Face(library, Font::fallbackFontPath(), 0, &chinese);
    float pen = 0;
    for (FT_Face face : {latin, chinese}) {
        if (face) FT_Set_Pixel_Sizes(face, 0, size);
    }
    for (char32_t cp : decode(text)) {
        FT_Face face = FT_Get_Char_Index(latin, cp) != 0 || !chinese ? latin : chinese;
        if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT) == 0) pen += face->glyph->advance.x / 64.0f;
    }
    for (FT_Face face : {latin, chinese}) {
        if (face) FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return pen;
}

class LabelTest : public testing_support::Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
    }
    bool haveChineseFont() const { return eng::FileUtils::getInstance()->isFileExist(Font::fallbackFontPath()); }

    // Columns and rows (scene coordinates, y up) holding ink of `label` alone on a 600 × 200
    // picture, and the picture's total coverage.
    struct Ink {
        int left = 600, right = -1, bottom = 200, top = -1;
        long coverage = 0;
    };
    Ink inkOf(Label* label) {
        scene->addChild(label);
        eng::Image* picture = eng::Renderer::capture(scene, 600, 200, eng::Color4B(0, 0, 0, 0));
        label->removeFromParent();
        Ink ink;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 600; ++x) {
                unsigned char a = picture->getPixel(x, 199 - y).a;
                if (a == 0) continue;
                ink.coverage += a;
                ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
                ink.bottom = std::min(ink.bottom, y), ink.top = std::max(ink.top, y);
            }
        picture->release();
        return ink;
    }
    // A label with its lower left corner at (20, 40).
    static Label* placed(Label* label) {
        label->setAnchorPoint(eng::Vec2::ZERO);
        label->setPosition(20, 40);
        return label;
    }

    eng::Scene* scene = nullptr;
};

TEST_F(LabelTest, WidthIsTheAdvanceFreeTypeDrawsAndTheInkFillsIt) {
    struct Case {
        const char* text;
        bool chinese;
    } cases[] = {
        {"WWWW mmmm ill", false},  // far from half the size a character
        {"SELECTED RANDOM", false},
        {"精选随机关卡", true},
        {"100+预备关卡", true},  // Latin from the system font, the rest from the fallback
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.chinese && !haveChineseFont()) {
            ADD_FAILURE() << "no font with Chinese glyphs at " << Font::fallbackFontPath() << " (scripts/setup)";
            continue;
        }
        Label* label = placed(Label::createWithSystemFont(c.text, "Arial", 26));
        const float advance = freetypeAdvance(c.text, 26);
        EXPECT_EQ(label->getContentSize().width, std::ceil(advance));
        EXPECT_EQ(Label::measureWidth(c.text, 26), std::ceil(advance));
        // The drawn ink lies inside the label and spans it but for the side bearings.
        Ink ink = inkOf(label);
        EXPECT_GE(ink.left, 20);
        EXPECT_LE(ink.right, 20 + label->getContentSize().width);
        EXPECT_LE(label->getContentSize().width - (ink.right - ink.left + 1), 5);
        EXPECT_GE(ink.bottom, 40);
        EXPECT_LE(ink.top, 40 + label->getContentSize().height);
    }
}

TEST_F(LabelTest, LinesWrapAndStackByTheFontsMeasure) {
    Label* one = Label::createWithSystemFont("Hello", "Arial", 20);
    const float lineHeight = one->getLineHeight();
    EXPECT_GT(lineHeight, 20);
    EXPECT_EQ(one->getContentSize().height, std::ceil(lineHeight));

    Label* wrapped = Label::createWithSystemFont("Hello Hello Hello", "Arial", 20,
                                                 Size(one->getContentSize().width + 8, 0));
    EXPECT_EQ(wrapped->getStringNumLines(), 3);
    EXPECT_EQ(wrapped->getContentSize(), Size(one->getContentSize().width + 8, std::ceil(3 * lineHeight)));

    Label* lines = Label::createWithSystemFont("Hello\nHello Hello", "Arial", 20);
    EXPECT_EQ(lines->getStringNumLines(), 2);
    EXPECT_EQ(lines->getContentSize().width, std::ceil(freetypeAdvance("Hello Hello", 20)));

    // A line height of its own spaces the lines, and the text is drawn so.
    lines->setLineHeight(40);
    EXPECT_EQ(lines->getContentSize().height, 80);
    EXPECT_GT(inkOf(placed(lines)).top - 40, 40);
}

TEST_F(LabelTest, OutlineGrowsTheLabelOnEverySideAndBoldWidensAndThickens) {
    Label* plain = placed(Label::createWithSystemFont("SELECTED RANDOM", "Arial", 26));
    Label* outlined = placed(Label::createWithSystemFont("SELECTED RANDOM", "Arial", 26));
    outlined->enableOutline(eng::Color4B::BLACK, 2);
    EXPECT_EQ(outlined->getContentSize(),
              Size(plain->getContentSize().width + 4, plain->getContentSize().height + 4));
    Ink outlineInk = inkOf(outlined);
    EXPECT_GE(outlineInk.left, 20);
    EXPECT_LE(outlineInk.right, 20 + outlined->getContentSize().width);

    Label* bold = placed(Label::createWithSystemFont("SELECTED RANDOM", "Arial", 26));
    bold->enableBold();
    EXPECT_TRUE(bold->isBold());
    EXPECT_GT(bold->getContentSize().width, plain->getContentSize().width + 5);
    EXPECT_EQ(bold->getContentSize().height, plain->getContentSize().height);
    Ink plainInk = inkOf(plain), boldInk = inkOf(bold);
    EXPECT_GT(boldInk.coverage, plainInk.coverage * 5 / 4);
    EXPECT_LE(boldInk.right, 20 + bold->getContentSize().width);

    if (haveChineseFont()) {  // the level-name label on a Chinese device
        Label* chinese = Label::createWithTTF("精选随机关卡", "res/fonts/tswd.ttf", 26);
        Label* boldChinese = Label::createWithTTF("精选随机关卡", "res/fonts/tswd.ttf", 26);
        boldChinese->enableBold();
        EXPECT_GT(inkOf(placed(boldChinese)).coverage, inkOf(placed(chinese)).coverage * 5 / 4);
    }

    bold->disableEffect();
    EXPECT_FALSE(bold->isBold());
    EXPECT_EQ(bold->getContentSize(), plain->getContentSize());
}

TEST_F(LabelTest, WidgetTextsTakeTheirLabelsMeasure) {
    eng::ui::Text* text = eng::ui::Text::create("WWWW mmmm", "Arial", 30);
    EXPECT_EQ(text->getContentSize(), text->getLabel()->getContentSize());
    EXPECT_EQ(text->getContentSize().width, std::ceil(freetypeAdvance("WWWW mmmm", 30)));
    text->getLabel()->enableBold();
    eng::ui::Text* copy = static_cast<eng::ui::Text*>(text->clone());
    EXPECT_TRUE(copy->getLabel()->isBold());
}

// A font named as an asset ("res/fonts/...") is found through the asset roots; a missing one is
// logged and the text still shows in the system font.
TEST_F(LabelTest, AssetFontsAreFoundAndAMissingOneIsLoggedAndFallsBack) {
    eng::ui::Text* asset = eng::ui::Text::create("GO", "res/fonts/font3.ttf", 30);
    EXPECT_EQ(asset->getLabel()->getFontType(), Label::FontType::TTF);
    eng::LogCapture log;
    eng::ui::Text* missing = eng::ui::Text::create("GO", "res/fonts/no_such_font.ttf", 30);
    EXPECT_EQ(missing->getLabel()->getFontType(), Label::FontType::SYSTEM);
    EXPECT_TRUE(log.contains("no_such_font.ttf"));
    EXPECT_GT(missing->getContentSize().width, 0);
}

TEST_F(LabelTest, TheBitmapIsKeptUntilSomethingThatChangesItChanges) {
    // Each change, made to a label drawn before, against a fresh label made with the result.
    struct Case {
        const char* change;
        std::function<void(Label*)> apply;
        bool rendersAgain;
    } cases[] = {
        {"nothing", [](Label*) {}, false},
        {"text", [](Label* l) { l->setString("Other text"); }, true},
        {"size", [](Label* l) { l->setSystemFontSize(30); }, true},
        {"font", [](Label* l) { l->setSystemFontName("Helvetica"); }, true},
        {"font file", [](Label* l) { l->setFontFile("res/fonts/missing.ttf"); }, true},
        {"bold", [](Label* l) { l->enableBold(); }, true},
        {"box", [](Label* l) { l->setDimensions(300, 80); }, true},
        {"alignment in a box",
         [](Label* l) {
             l->setDimensions(300, 80);
             l->setAlignment(eng::TextHAlignment::RIGHT, eng::TextVAlignment::BOTTOM);
         },
         true},
        {"line height", [](Label* l) { l->setLineHeight(50); }, true},
        {"colour", [](Label* l) { l->setTextColor(eng::Color4B(255, 0, 0, 255)); }, false},
        {"outline", [](Label* l) { l->enableOutline(eng::Color4B(0, 0, 255, 255), 2); }, false},
        {"shadow", [](Label* l) { l->enableShadow(); }, false},
        {"opacity and place",
         [](Label* l) {
             l->setOpacity(128);
             l->setPosition(300, 90);
         },
         false},
    };
    auto picture = [this](Label* label) {
        scene->addChild(label);
        eng::Image* image = eng::Renderer::capture(scene, 600, 200);
        label->removeFromParent();
        std::vector<unsigned char> pixels(image->getData(), image->getData() + 600 * 200 * 4);
        image->release();
        return pixels;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        auto make = [] {
            Label* label = Label::createWithSystemFont("Hello\nWorld", "Arial", 24);
            label->setPosition(200, 100);
            return label;
        };
        Label* label = make();
        label->retain();
        picture(label);
        picture(label);
        Font* font = Font::getInstance();
        const size_t before = font->getRenderCount();
        picture(label);
        EXPECT_EQ(font->getRenderCount(), before) << "a drawn label draws again from its bitmap";

        c.apply(label);
        std::vector<unsigned char> changed = picture(label);
        EXPECT_EQ(font->getRenderCount(), before + (c.rendersAgain ? 1 : 0));
        Label* fresh = make();
        c.apply(fresh);
        EXPECT_EQ(changed, picture(fresh));
        label->release();
    }
}

}  // namespace

namespace {

// A character map or bitmap font is named as any asset: by a search path, not only a full path.
TEST_F(LabelTest, ACharacterMapIsFoundThroughTheSearchPaths) {
    writeFixture("res/common/digits.png", testing_support::Harness::readFile(
                                              eng::FileUtils::getInstance()->fullPathForFilename("res/common/ui_lb_num_1.png")));
    Label* byName = Label::createWithCharMap("digits.png", 24, 32, '0');
    ASSERT_NE(byName, nullptr);
    byName->setString("123");
    EXPECT_EQ(byName->getContentSize(), Size(72, 32));
    EXPECT_EQ(Label::createWithCharMap("no_such_digits.png", 24, 32, '0'), nullptr);
}

}  // namespace

/*
 * Draws small node trees into images and compares chosen pixels with colours worked out by hand.
 * Most tests fill the running scene, call Renderer::capture for a 200 × 100 picture, sample it and
 * release it; the later ones go through RenderTexture, captureScreen and a fade, where stepped
 * frames matter. Positions are given in scene coordinates with y up, while images count rows from
 * the top, so the fixture's helper flips y; tests that read an Image directly use image rows.
 */
#include <gtest/gtest.h>

#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/Transition.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Scale9Sprite.h"
#include "tests/support/Harness.h"

namespace {

using eng::Color4B;

class RendererTest : public testing_support::Harness {
protected:
    void SetUp() override {
        Harness::SetUp();
        // The Director runs the scene; the fixture keeps a plain pointer that it does not release,
        // so tests just add and remove children.
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
    }
    // Scene coordinates (y up) of a 200 × 100 picture.
    static Color4B at(const eng::Image* image, int x, int y) { return image->getPixel(x, image->getHeight() - 1 - y); }
    struct Pixel { const char* where; int x, y; Color4B expected; };
    static void expectPixels(const eng::Image* image, const std::vector<Pixel>& pixels) {
        for (const Pixel& p : pixels) EXPECT_EQ(at(image, p.x, p.y), p.expected) << p.where;
    }

    eng::Scene* scene = nullptr;
};

// A node class of a game's own: fills its content in its colour and notes that it drew.
class Patch : public eng::Node {
public:
    static Patch* create(std::vector<std::string>& drawn, const std::string& name, const Color4B& color) {
        // The arguments after the lambda are for the protected constructor, which is why Creator
        // is a friend; the lambda then finishes the built object and reports whether that worked.
        return eng::createWith<Patch>(
            [](Patch& patch) {
                if (!patch.init()) return false;
                patch.setContentSize(eng::Size(40, 40));
                return true;
            },
            drawn, name, color);
    }
    // The transform already carries the node's place, so the rectangle starts at the node's own
    // origin. Alpha is fixed at 1, whatever color_ holds. The name is noted on each draw, which
    // makes the list a record of drawing order.
    void draw(eng::Renderer& renderer, const eng::AffineTransform& nodeToCanvas) override {
        drawn_.push_back(name_);
        renderer.getCanvas().fillRect(nodeToCanvas, eng::Rect(eng::Vec2::ZERO, getContentSize()),
                                      eng::Color4F(color_.r / 255.0f, color_.g / 255.0f, color_.b / 255.0f, 1));
    }

protected:
    friend class eng::Creator;
    Patch(std::vector<std::string>& drawn, const std::string& name, const Color4B& color)
        : drawn_(drawn), name_(name), color_(color) {}
    // A reference to the test's list, not a copy: the list must still exist whenever the node
    // draws.
    std::vector<std::string>& drawn_;
    std::string name_;
    Color4B color_;
};

TEST_F(RendererTest, SmallTreeDrawsWithTransformsTintsOpacityAndBlending) {
    scene->addChild(eng::LayerColor::create(Color4B(0, 0, 100, 255), 200, 100));
    // sample_image.png: 64 × 32 of #203040 inside a 2-pixel outline at 3/5 brightness.
    eng::Sprite* sprite = eng::Sprite::create("res/engine/sample_image.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(50, 50);  // anchor at its centre: covers x 18..82, y 34..66
    scene->addChild(sprite);
    eng::Sprite* turned = eng::Sprite::create("res/engine/sample_image.png");
    turned->setPosition(150, 50);
    // The turn swaps the sides, and two samples below depend on it: (150, 75) lies inside only
    // when turned, (170, 50) only when not.
    turned->setRotation(90);     // now 32 wide and 64 high: x 134..166, y 18..82
    turned->setColor(eng::Color3B(255, 0, 0));  // keeps only the red channel
    // The tint leaves (32, 0, 0) of the fill. At 128/255, about half, red becomes 16 and the blue
    // 100 beneath drops to 50, hence the expected (16, 0, 50).
    turned->setOpacity(128);
    scene->addChild(turned);
    eng::LayerColor* glow = eng::LayerColor::create(Color4B(0, 200, 0, 255), 20, 20);
    glow->setPosition(0, 80);
    // Adding (0, 200, 0) to the background's (0, 0, 100) gives (0, 200, 100); ordinary blending of
    // this opaque colour would lose the blue.
    glow->setBlendMode(eng::LayerColor::BlendMode::ADDITIVE);
    scene->addChild(glow);
    eng::Sprite* hidden = eng::Sprite::create("res/engine/sample_image.png");
    hidden->setPosition(100, 90);
    hidden->setVisible(false);
    scene->addChild(hidden);

    eng::Image* picture = eng::Renderer::capture(scene, 200, 100);
    ASSERT_NE(picture, nullptr);
    expectPixels(picture, {
        {"background", 5, 5, Color4B(0, 0, 100, 255)},
        {"sprite fill", 50, 50, Color4B(0x20, 0x30, 0x40, 255)},
        {"sprite outline", 18, 50, Color4B(0x13, 0x1c, 0x26, 255)},
        {"just outside the sprite", 17, 50, Color4B(0, 0, 100, 255)},
        {"turned sprite, red half over blue", 150, 75, Color4B(16, 0, 50, 255)},
        {"outside the turned sprite's width", 170, 50, Color4B(0, 0, 100, 255)},
        {"additive glow", 10, 90, Color4B(0, 200, 100, 255)},
        {"hidden sprite", 100, 90, Color4B(0, 0, 100, 255)},
    });
    picture->release();
}

// A capture paints its background only where its first drawing, when that is an opaque fill,
// does not; every other first drawing goes over the whole background.
TEST_F(RendererTest, TheBackgroundShowsWhereverTheFirstDrawingLeavesIt) {
    const Color4B background(10, 20, 30, 40);
    struct Case {
        const char* what;
        Color4B fill;
        float rotation;
        Color4B inside;
    };
    // The last row mixes two translucent colours. Alpha is 200 + 40 × 55/255 = 208.6, so 209. The
    // background weighs 40 × 55/255 = 8.6, so red is (250 × 200 + 10 × 8.6) / 208.6 = 240, and
    // blue, from 30, rounds to 241. The stored colour is thus not multiplied by alpha.
    const Case cases[] = {
        {"nothing drawn", Color4B(0, 0, 0, 0), 0, background},
        {"an opaque fill", Color4B(200, 100, 50, 255), 0, Color4B(200, 100, 50, 255)},
        {"a turned opaque fill", Color4B(200, 100, 50, 255), 30, Color4B(200, 100, 50, 255)},
        {"a translucent fill", Color4B(250, 250, 250, 200), 0, Color4B(240, 240, 241, 209)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene->removeAllChildren();
        // Alpha 0 marks the row that adds no layer at all.
        if (c.fill.a > 0) {
            eng::LayerColor* layer = eng::LayerColor::create(c.fill, 60, 40);
            // Unturned, the layer covers x 70 to 130 and y 30 to 70, around the inside sample and
            // well away from the outer ones.
            layer->setPosition(70, 30);
            layer->setRotation(c.rotation);
            scene->addChild(layer);
        }
        eng::Image* picture = eng::Renderer::capture(scene, 200, 100, background);
        ASSERT_NE(picture, nullptr);
        expectPixels(picture, {
            {"inside", 100, 50, c.inside},
            {"left of it", 5, 50, background},
            {"right of it", 195, 50, background},
            {"below it", 100, 2, background},
            {"above it", 100, 97, background},
            {"a corner", 199, 99, background},
        });
        picture->release();
    }
}

TEST_F(RendererTest, NodesDrawThemselvesBetweenTheirNegativeAndOtherChildren) {
    std::vector<std::string> drawn;
    Patch* parent = Patch::create(drawn, "parent", Color4B(255, 0, 0, 255));  // x 0..40, y 0..40
    scene->addChild(parent);
    Patch* front = Patch::create(drawn, "front", Color4B(0, 0, 255, 255));
    front->setPosition(20, 0);  // x 20..60
    // Added first but with the highest order, so the expected sequence cannot come from insertion
    // order.
    parent->addChild(front, 1);
    Patch* back = Patch::create(drawn, "back", Color4B(0, 255, 0, 255));
    back->setPosition(0, 20);  // y 20..60
    parent->addChild(back, -1);
    // A plain node draws nothing but carries its children.
    eng::Node* plain = eng::Node::create();
    plain->setContentSize(eng::Size(200, 100));
    plain->setPosition(100, 0);
    parent->addChild(plain);
    Patch* inner = Patch::create(drawn, "inner", Color4B(255, 255, 0, 255));
    inner->setPosition(50, 50);  // x 150..190, y 50..90
    plain->addChild(inner);

    eng::Image* picture = eng::Renderer::capture(scene, 200, 100);
    // The plain node has order 0, so its child draws after the parent and before the front patch
    // at order 1. The plain node itself leaves no entry.
    EXPECT_EQ(drawn, (std::vector<std::string>{"back", "parent", "inner", "front"}));
    // The first and third samples lie where two patches overlap: (10, 30) is in parent and back,
    // (30, 10) in parent and front, so their colours tell which was drawn later. At (120, 20)
    // nothing is drawn, and the capture's default background, opaque black, shows.
    expectPixels(picture, {
        {"the parent over its negative child", 10, 30, Color4B(255, 0, 0, 255)},
        {"the negative child beyond the parent", 10, 50, Color4B(0, 255, 0, 255)},
        {"the other child over the parent", 30, 10, Color4B(0, 0, 255, 255)},
        {"the plain node's content", 120, 20, Color4B(0, 0, 0, 255)},
        {"a child of the plain node", 160, 60, Color4B(255, 255, 0, 255)},
    });
    picture->release();
}

TEST_F(RendererTest, AClippingLayoutCutsItsChildrenAndDrawsItsBackgroundFirst) {
    // A red 100 × 50 layout at (50, 25) with a green child behind it that sticks out above.
    struct Case { bool clipping; Color4B overlap, outside; };
    // Overlap is (60, 60), inside both layout and child; outside is (60, 90), above the layout's
    // top at y 75. Without clipping, the child at order -1 goes under the red and sticks out. With
    // clipping the background comes before even negative children, so the overlap turns green and
    // the part above is cut to black.
    const Case cases[] = {
        {false, Color4B(255, 0, 0, 255), Color4B(0, 255, 0, 255)},
        {true, Color4B(0, 255, 0, 255), Color4B(0, 0, 0, 255)},
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        auto* layout = eng::ui::Layout::create();
        layout->setContentSize(eng::Size(100, 50));
        layout->setPosition(eng::Vec2(50, 25));
        layout->setBackGroundColorType(eng::ui::Layout::BackGroundColorType::SOLID);
        layout->setBackGroundColor(eng::Color3B(255, 0, 0));
        layout->setClippingEnabled(c.clipping);
        scene->addChild(layout);
        eng::LayerColor* child = eng::LayerColor::create(Color4B(0, 255, 0, 255), 50, 60);
        child->setPosition(0, 25);  // layout y 25..85: scene y 50..110
        layout->addChild(child, -1);
        eng::Image* picture = eng::Renderer::capture(scene, 200, 100);
        EXPECT_EQ(at(picture, 60, 60), c.overlap) << c.clipping;
        EXPECT_EQ(at(picture, 60, 90), c.outside) << c.clipping;
        EXPECT_EQ(at(picture, 120, 40), Color4B(255, 0, 0, 255)) << c.clipping;
        picture->release();
    }
}

TEST_F(RendererTest, NineSliceKeepsItsCornersAndEdgesWhenStretched) {
    // sample_image.png: 64 × 32 with a 2-pixel outline; stretched to 200 × 100.
    auto* nine = eng::ui::Scale9Sprite::create("res/engine/sample_image.png");
    ASSERT_NE(nine, nullptr);
    // The insets leave 4 pixels on each side (64 - 4 - 56 and 32 - 4 - 24), enough to hold the
    // 2-pixel outline. Just the middle stretches, from 56 to 192 across.
    nine->setCapInsets(eng::Rect(4, 4, 56, 24));
    nine->setAnchorPoint(eng::Vec2::ZERO);
    nine->setContentSize(eng::Size(200, 100));
    scene->addChild(nine);
    eng::Image* picture = eng::Renderer::capture(scene, 200, 100);
    const Color4B outline(0x13, 0x1c, 0x26, 255), fill(0x20, 0x30, 0x40, 255);
    for (int x : {1, 198}) EXPECT_EQ(at(picture, x, 50), outline) << x;
    for (int x : {3, 100, 196}) EXPECT_EQ(at(picture, x, 50), fill) << x;  // a plain stretch: outline to x = 6
    EXPECT_EQ(at(picture, 100, 98), outline);
    // Row 96 is the fourth from the top, past the 2-pixel outline; a plain stretch would widen the
    // outline there to 2 × 100/32, about 6 rows.
    EXPECT_EQ(at(picture, 100, 96), fill);
    picture->release();
}

TEST_F(RendererTest, LabelsDrawInkInTheirColourInsideTheirBox) {
    // A box, so the label's own measure and the font's agree on where the text goes.
    eng::Label* label = eng::Label::createWithSystemFont("HH", "Arial", 40, eng::Size(120, 60),
                                                         eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    label->setTextColor(Color4B(255, 255, 0, 255));
    label->setPosition(100, 50);
    scene->addChild(label);
    eng::Image* picture = eng::Renderer::capture(scene, 200, 100);
    int yellow = 0, elsewhere = 0;
    eng::Rect box = label->getBoundingBox();
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            Color4B c = at(picture, x, y);
            // Counts nearly full yellow alone. Softened glyph edges blend with black and fall into
            // neither count.
            if (c.r > 200 && c.g > 200 && c.b < 50) {
                // Tests the pixel's centre, so a pixel on the border belongs to the side that
                // holds most of it.
                box.containsPoint(eng::Vec2(x + 0.5f, y + 0.5f)) ? ++yellow : ++elsewhere;
            }
        }
    EXPECT_GT(yellow, 100);
    EXPECT_EQ(elsewhere, 0);
    picture->release();
}

TEST_F(RendererTest, ALabelWithoutABoxIsCentredOnItsAnchor) {
    eng::Label* label = eng::Label::createWithSystemFont("WWWWWW", "Arial", 20);  // wider than its rough measure
    label->setPosition(100, 50);
    scene->addChild(label);
    eng::Image* picture = eng::Renderer::capture(scene, 200, 100);
    // These starting values fail the assertion below if no bright pixel is found.
    int first = 200, last = -1;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            if (at(picture, x, y).r > 128) first = std::min(first, x), last = std::max(last, x);
    ASSERT_LT(first, last);
    // The middle of the ink is compared, not the label's box. Text starting at the left edge of a
    // box measured too narrow would sit right of 100.
    EXPECT_NEAR((first + last) / 2.0, 100, 3);
    picture->release();
}

TEST_F(RendererTest, RenderTextureSavesAPngAndCallsBackInALaterFrame) {
    eng::RenderTexture* texture = eng::RenderTexture::create(40, 20, eng::Texture2D::PixelFormat::RGBA8888,
                                                             eng::GL_DEPTH24_STENCIL8);
    ASSERT_NE(texture, nullptr);
    texture->retain();  // outlives the frames below, as a screen's member would
    eng::LayerColor* left = eng::LayerColor::create(Color4B(255, 0, 0, 255), 20, 20);
    texture->beginWithClear(0, 0, 0, 0);
    // The layer has no parent; it is drawn straight into the texture, between begin and end,
    // before any frame is stepped.
    texture->visit(left);
    texture->end();

    std::string saved;
    ASSERT_TRUE(texture->saveToFile("shot.png", eng::Image::Format::PNG, true,
                                    [&](eng::RenderTexture* from, const std::string& path) {
                                        EXPECT_EQ(from, texture);
                                        saved = path;
                                    }));
    // The save is accepted but the callback has not run yet. It captures locals by reference, so
    // the frames that deliver it must be stepped inside this test.
    EXPECT_TRUE(saved.empty());
    step(2);
    EXPECT_EQ(saved, writableDir() + "shot.png");

    eng::Image back;
    ASSERT_TRUE(back.initWithImageFile(saved));
    EXPECT_EQ(back.getWidth(), 40);
    EXPECT_EQ(back.getPixel(5, 5), Color4B(255, 0, 0, 255));
    // The right half keeps the clear colour, so transparency survives both the texture and the
    // PNG.
    EXPECT_EQ(back.getPixel(35, 5), Color4B(0, 0, 0, 0));
    // The caller owns the new image and releases it. Pixel (19, 19) is the last red column on the
    // bottom row.
    eng::Image* copy = texture->newImage();
    EXPECT_EQ(copy->getPixel(19, 19), Color4B(255, 0, 0, 255));
    copy->release();
    // A folder that does not exist is reported at once by the return value.
    EXPECT_FALSE(texture->saveToFile("/no/such/dir/shot.png"));
    texture->release();
}

TEST_F(RendererTest, ScreenshotOfTheRunningSceneAtTheVisibleSize) {
    scene->addChild(eng::LayerColor::create(Color4B(10, 20, 30, 255)));
    step(1);
    bool succeeded = false;
    std::string written;
    EXPECT_TRUE(eng::utils::captureScreen([&](bool ok, const std::string& path) { succeeded = ok, written = path; },
                                          "screen.png"));
    // Checked without stepping a frame: unlike the render texture's save, this callback has run by
    // the time captureScreen returns.
    EXPECT_TRUE(succeeded);
    eng::Image back;
    ASSERT_TRUE(back.initWithImageFile(written));
    eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    EXPECT_EQ(back.getWidth(), int(visible.width));
    EXPECT_EQ(back.getHeight(), int(visible.height));
    // The top right corner shows that a layer created without a size fills the whole visible area.
    EXPECT_EQ(back.getPixel(back.getWidth() - 1, 0), Color4B(10, 20, 30, 255));
}

TEST_F(RendererTest, AFadeShowsTheOutgoingSceneThenTheIncomingOneUnderItsColour) {
    scene->addChild(eng::LayerColor::create(Color4B(200, 0, 0, 255)));
    // One frame lets the red scene run before it becomes the outgoing one.
    step(1);
    eng::Scene* next = eng::Scene::create();
    next->addChild(eng::LayerColor::create(Color4B(0, 0, 200, 255)));
    eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(1.0f, next));
    // Frame counts add up. After 16 frames the fade has run 15 of 60, so black is half way up and
    // red 200 shows as 100. After 46 it has run 45, black is half way down again and blue shows as
    // 100. After 86 the fade is over.
    struct Moment {
        const char* when;
        int frames;  // stepped since the last row
        Color4B expected;
    } moments[] = {
        // The fade runs from the frame after the replace; its black goes 0 -> 255 -> 0 over 60 frames.
        {"a quarter in: the old scene, darkened", 16, Color4B(100, 0, 0, 255)},
        {"three quarters in: the new scene, darkened", 30, Color4B(0, 0, 100, 255)},
        {"after the hand-over: the new scene", 40, Color4B(0, 0, 200, 255)},
    };
    for (const Moment& m : moments) {
        step(m.frames);
        eng::Image* shot = eng::utils::captureScreenImage();
        ASSERT_NE(shot, nullptr) << m.when;
        const Color4B pixel = shot->getPixel(10, 10);
        shot->release();
        // Black changes by 255/30 a frame, which moves a channel of 200 by about 6.7, so a
        // tolerance of 8 forgives one frame of drift.
        EXPECT_NEAR(pixel.r, m.expected.r, 8) << m.when;
        EXPECT_NEAR(pixel.b, m.expected.b, 8) << m.when;
        EXPECT_EQ(pixel.g, 0) << m.when;
    }
}

}  // namespace

// A busy screen drawn now against the same screen drawn by the per-pixel canvas that came
// before the span canvas (busy_screen.png beside this file, written by that canvas): sprites
// from a sheet (turned in the sheet, trimmed, rotated, scaled, flipped, tinted, faded,
// additive), colour layers, labels, a nine-slice, clipping nodes, a clipping layout and
// progress timers, partly over a transparent background. Every channel stays within one level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Scale9Sprite.h"
#include "tests/support/Harness.h"

namespace {

using eng::Color4B;

constexpr int kWidth = 1136, kHeight = 640;
const std::string kReference = std::string(BLENVIK_SOURCE_DIR) + "/tests/engine/render/busy_screen.png";

// A 256 × 256 sheet of eight 56 × 56 pictures: colour ramps in a soft-edged disc, so
// neighbouring texels differ and the edges are translucent.
eng::Texture2D* makeSheet() {
    auto* image = new eng::Image();
    image->initWithSize(256, 256, Color4B(0, 0, 0, 0));
    for (int i = 0; i < 8; ++i) {
        int ox = (i % 4) * 64, oy = (i / 4) * 64;
        for (int y = 0; y < 56; ++y) {
            for (int x = 0; x < 56; ++x) {
                float dx = x - 27.5f, dy = y - 27.5f;
                float edge = 28 - std::sqrt(dx * dx + dy * dy);  // distance inside the disc
                if (i % 2 == 1) edge = std::min(28.0f - std::abs(dx), 28.0f - std::abs(dy)) * 2;  // squares
                int alpha = std::clamp(int(edge * 64), 0, 255);
                image->setPixel(ox + x, oy + y,
                                Color4B(uint8_t(x * 4 + i * 20), uint8_t(y * 4), uint8_t(255 - i * 30 - x),
                                        uint8_t(alpha)));
            }
        }
    }
    auto* texture = new eng::Texture2D();
    texture->initWithImage(image);
    image->release();
    return texture;
}

eng::Node* buildBusyScreen(eng::Texture2D* sheet) {
    eng::Node* root = eng::Node::create();
    // The background leaves the top 100 rows transparent.
    root->addChild(eng::LayerColor::create(Color4B(30, 40, 60, 255), kWidth, kHeight - 100));
    std::vector<eng::SpriteFrame*> frames;
    for (int i = 0; i < 8; ++i) {
        eng::Rect rect(float((i % 4) * 64), float((i / 4) * 64), 56, 56);
        if (i == 6) {  // stored turned in the sheet, trimmed out of a 70 × 60 picture
            frames.push_back(eng::SpriteFrame::createWithTexture(sheet, eng::Rect(rect.origin.x, rect.origin.y, 50, 56),
                                                                 true, eng::Vec2(3, -2), eng::Size(70, 60)));
        } else {
            frames.push_back(eng::SpriteFrame::createWithTexture(sheet, rect));
        }
    }
    for (int i = 0; i < 160; ++i) {
        eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(frames[i % 8]);
        sprite->setPosition(float(20 + (i * 211) % (kWidth - 40)) + (i % 3) * 0.25f,
                            float(20 + (i * 71) % (kHeight - 40)) + (i % 4) * 0.3f);
        if (i % 4 == 1) sprite->setRotation(float(i * 13 % 360) + 0.5f);
        if (i % 5 == 2) sprite->setScale(i % 2 ? 1.5f : 0.75f, i % 3 ? 1.25f : 0.6f);
        if (i % 3 == 0) sprite->setColor(eng::Color3B(uint8_t(255 - i), uint8_t(100 + i), 200));
        if (i % 7 == 3) sprite->setOpacity(uint8_t(60 + i));
        if (i % 11 == 5) sprite->setFlippedX(true);
        if (i % 13 == 6) sprite->setFlippedY(true);
        if (i % 17 == 8) sprite->setBlendFunc(eng::BlendFunc::ADDITIVE);
        root->addChild(sprite, i % 9 == 4 ? 2 : 0);
    }
    // Translucent, additive and turned colour layers.
    eng::LayerColor* veil = eng::LayerColor::create(Color4B(200, 30, 90, 100), 300, 200);
    veil->setPosition(100, 300);
    root->addChild(veil, 1);
    eng::LayerColor* glow = eng::LayerColor::create(Color4B(0, 120, 40, 255), 200, 150);
    glow->setPosition(700, 100);
    glow->setBlendMode(eng::LayerColor::BlendMode::ADDITIVE);
    root->addChild(glow, 1);
    eng::LayerColor* turned = eng::LayerColor::create(Color4B(250, 250, 120, 180), 120, 80);
    turned->setPosition(900, 420);
    turned->setRotation(33);
    root->addChild(turned, 1);
    // Labels, one with an outline and one with a shadow.
    for (int i = 0; i < 4; ++i) {
        eng::Label* label = eng::Label::createWithSystemFont("Score 12345", "Arial", float(20 + i * 6));
        label->setPosition(float(150 + i * 260), float(kHeight - 40 - i * 10));
        label->setTextColor(Color4B(uint8_t(255 - i * 40), 230, uint8_t(i * 60), 255));
        if (i == 1) label->enableOutline(Color4B(20, 20, 20, 255), 2);
        if (i == 2) label->enableShadow(Color4B(0, 0, 0, 160), eng::Size(3, -3));
        root->addChild(label, 3);
    }
    // A nine-slice panel.
    auto* panel = eng::ui::Scale9Sprite::createWithSpriteFrame(frames[1]);
    panel->setCapInsets(eng::Rect(12, 12, 32, 32));
    panel->setContentSize(eng::Size(260, 120));
    panel->setPosition(560, 320);
    root->addChild(panel, 1);
    // A clipping node whose stencil is a disc (alpha threshold) and an inverted one.
    for (bool inverted : {false, true}) {
        eng::Sprite* stencil = eng::Sprite::createWithSpriteFrame(frames[0]);
        stencil->setScale(2.5f);
        eng::ClippingNode* clip = eng::ClippingNode::create(stencil);
        clip->setAlphaThreshold(0.5f);
        clip->setInverted(inverted);
        clip->setPosition(inverted ? 420.0f : 250.0f, 130);
        eng::LayerColor* inside = eng::LayerColor::create(Color4B(240, 240, 240, 255), 120, 120);
        inside->setPosition(-60, -60);
        clip->addChild(inside);
        eng::Sprite* over = eng::Sprite::createWithSpriteFrame(frames[3]);
        over->setRotation(20);
        clip->addChild(over);
        root->addChild(clip, 1);
    }
    // A clipping layout holding a sprite that sticks out of it.
    auto* layout = eng::ui::Layout::create();
    layout->setContentSize(eng::Size(90, 70));
    layout->setPosition(eng::Vec2(980, 200));
    layout->setBackGroundColorType(eng::ui::Layout::BackGroundColorType::SOLID);
    layout->setBackGroundColor(eng::Color3B(10, 90, 10));
    layout->setClippingEnabled(true);
    eng::Sprite* inLayout = eng::Sprite::createWithSpriteFrame(frames[5]);
    inLayout->setScale(2);
    inLayout->setPosition(80, 60);
    layout->addChild(inLayout);
    root->addChild(layout, 1);
    // Progress timers: a radial one at 60 % and a bar at 35 %.
    for (int i = 0; i < 2; ++i) {
        eng::ProgressTimer* timer = eng::ProgressTimer::create(eng::Sprite::createWithSpriteFrame(frames[2 + i]));
        timer->setType(i == 0 ? eng::ProgressTimer::Type::RADIAL : eng::ProgressTimer::Type::BAR);
        timer->setMidpoint(i == 0 ? eng::Vec2(0.5f, 0.5f) : eng::Vec2(0, 0));
        timer->setBarChangeRate(eng::Vec2(1, 0));
        timer->setPercentage(i == 0 ? 60.0f : 35.0f);
        timer->setScale(1.8f);
        timer->setPosition(float(620 + i * 140), 560);
        root->addChild(timer, 3);
    }
    return root;
}

class BusyScreenTest : public testing_support::Harness {};

TEST_F(BusyScreenTest, DrawsWithinOneLevelOfThePerPixelCanvas) {
    eng::Image reference;
    ASSERT_TRUE(reference.initWithImageFile(kReference));
    ASSERT_EQ(reference.getWidth(), kWidth);
    ASSERT_EQ(reference.getHeight(), kHeight);

    eng::Texture2D* sheet = makeSheet();
    eng::Node* root = buildBusyScreen(sheet);
    eng::Image* picture = eng::Renderer::capture(root, kWidth, kHeight, Color4B(0, 0, 0, 0));
    sheet->release();
    ASSERT_NE(picture, nullptr);

    int far = 0, changed = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const unsigned char* now = picture->row(y) + x * 4;
            const unsigned char* before = reference.row(y) + x * 4;
            int worst = 0;
            for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(now[c] - before[c]));
            changed += worst > 0;
            if (worst > 1 && ++far <= 10) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << " from the top) is " << int(now[0]) << ','
                              << int(now[1]) << ',' << int(now[2]) << ',' << int(now[3]) << ", was "
                              << int(before[0]) << ',' << int(before[1]) << ',' << int(before[2]) << ','
                              << int(before[3]);
            }
        }
    }
    EXPECT_EQ(far, 0) << "pixels more than one level away; " << changed << " differ at all";
    picture->release();
}

}  // namespace

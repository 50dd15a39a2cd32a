#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/FontRasterizer.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Scale9Sprite.h"

namespace eng {

Renderer::Renderer(Image* target) : canvas_(target) {}

Color4F Renderer::tintOf(const Node* node) {
    Color3B c = node->getDisplayedColor();
    return Color4F(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, node->getDisplayedOpacity() / 255.0f);
}

void Renderer::drawTree(Node* node) {
    if (!node) return;
    AffineTransform parentToWorld = node->getParent() ? node->getParent()->getNodeToWorldTransform()
                                                      : AffineTransform::identity();
    visit(node, worldToCanvas_ * parentToWorld);
}

void Renderer::visit(Node* node, const AffineTransform& parentToCanvas) {
    if (!node || !node->isVisible()) return;
    AffineTransform nodeToCanvas = parentToCanvas * node->getNodeToParentTransform();
    if (node->visitChildren(*this, nodeToCanvas)) return;
    // A clipping layout (scroll views among them) cuts its children, not its own background.
    auto* layout = dynamic_cast<ui::Layout*>(node);
    bool clips = layout && layout->isClippingEnabled();
    if (clips) {
        drawKnownNode(node, nodeToCanvas);
        canvas_.pushScissor(nodeToCanvas.apply(Rect(Vec2::ZERO, node->getContentSize())));
        visitChildren(node, nodeToCanvas, true);
        visitChildren(node, nodeToCanvas, false);
        canvas_.popScissor();
        return;
    }
    visitChildren(node, nodeToCanvas, true);
    if (!drawKnownNode(node, nodeToCanvas)) node->draw(*this, nodeToCanvas);
    visitChildren(node, nodeToCanvas, false);
}

void Renderer::visitChildren(Node* node, const AffineTransform& nodeToCanvas, bool negativeZ) {
    // A copy: drawing never changes the tree, but a child's draw must not invalidate the walk.
    std::vector<Node*> children = node->getChildren();
    for (Node* child : children) {
        if ((child->getLocalZOrder() < 0) == negativeZ) visit(child, nodeToCanvas);
    }
}

void Renderer::drawFrame(const AffineTransform& nodeToCanvas, const SpriteFrame* frame, const Rect& local,
                         const Color4F& tint, BlendMode blend, bool flipX, bool flipY,
                         const Canvas::LocalMask& mask) {
    if (!frame || !frame->getTexture() || !frame->getTexture()->getImage()) return;
    drawRegion(nodeToCanvas, *frame->getTexture()->getImage(), frame->getRect(), frame->isRotated(),
               frame->getOffset(), frame->getOriginalSize(), local, tint, blend, flipX, flipY, mask);
}

void Renderer::drawRegion(const AffineTransform& nodeToCanvas, const Image& image, const Rect& rect, bool rotated,
                          const Vec2& offset, const Size& originalSize, const Rect& local, const Color4F& tint,
                          BlendMode blend, bool flipX, bool flipY, const Canvas::LocalMask& mask) {
    Size original = originalSize;
    if (original.width <= 0 || original.height <= 0) original = rect.size;
    if (original.width <= 0 || original.height <= 0) return;
    float sx = local.size.width / original.width;
    float sy = local.size.height / original.height;
    // The trimmed picture sits at its offset from the centre of the untrimmed frame.
    float offsetX = offset.x * (flipX ? -1 : 1);
    float offsetY = offset.y * (flipY ? -1 : 1);
    Rect quad(local.getMinX() + ((original.width - rect.size.width) / 2 + offsetX) * sx,
              local.getMinY() + ((original.height - rect.size.height) / 2 + offsetY) * sy,
              rect.size.width * sx, rect.size.height * sy);
    canvas_.drawImage(nodeToCanvas, quad, image, rect, rotated, tint, blend, flipX, flipY, mask);
}

void Renderer::drawNineSlice(const AffineTransform& nodeToCanvas, const SpriteFrame* frame, const Rect& capInsets,
                             const Rect& local, const Color4F& tint) {
    if (!frame || !frame->getTexture() || !frame->getTexture()->getImage()) return;
    const Rect& r = frame->getRect();
    if (frame->isRotated() || capInsets.size.width <= 0 || capInsets.size.height <= 0) {
        drawFrame(nodeToCanvas, frame, local, tint);  // no insets: plain stretch
        return;
    }
    const Image& image = *frame->getTexture()->getImage();
    // Source columns and rows (texture pixels, rows from the top) and their targets (y up).
    float sx[4] = {r.getMinX(), r.getMinX() + capInsets.getMinX(), r.getMinX() + capInsets.getMaxX(), r.getMaxX()};
    float syTop[4] = {r.getMinY(), r.getMaxY() - capInsets.getMaxY(), r.getMaxY() - capInsets.getMinY(), r.getMaxY()};
    float left = capInsets.getMinX(), right = r.size.width - capInsets.getMaxX();
    float bottom = capInsets.getMinY(), top = r.size.height - capInsets.getMaxY();
    float scaleEdges = std::min({1.0f, local.size.width / std::max(1.0f, left + right),
                                 local.size.height / std::max(1.0f, bottom + top)});
    left *= scaleEdges, right *= scaleEdges, bottom *= scaleEdges, top *= scaleEdges;
    float tx[4] = {local.getMinX(), local.getMinX() + left, local.getMaxX() - right, local.getMaxX()};
    float ty[4] = {local.getMaxY(), local.getMaxY() - top, local.getMinY() + bottom, local.getMinY()};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Rect source(sx[col], syTop[row], sx[col + 1] - sx[col], syTop[row + 1] - syTop[row]);
            Rect target(tx[col], ty[row + 1], tx[col + 1] - tx[col], ty[row] - ty[row + 1]);
            if (source.size.width <= 0 || source.size.height <= 0) continue;
            canvas_.drawImage(nodeToCanvas, target, image, source, false, tint);
        }
    }
}

void Renderer::drawText(const AffineTransform& nodeToCanvas, const std::string& text, const std::string& fontName,
                        float fontSize, const Size& dimensions, int hAlign, int vAlign, const Rect& local,
                        const Color4F& color) {
    if (text.empty() || color.a <= 0) return;
    FontRasterizer::Style style;
    style.fontName = fontName;
    style.fontSize = fontSize;
    style.dimensions = dimensions;
    style.hAlign = static_cast<FontRasterizer::HAlign>(hAlign);
    style.vAlign = static_cast<FontRasterizer::VAlign>(vAlign);
    Image* image = FontRasterizer::getInstance()->render(text, style, Color4B::WHITE);
    if (!image) return;
    float w = float(image->getWidth()), h = float(image->getHeight());
    // The rendered block is aligned inside the node's box, which may be measured differently.
    float x = local.getMinX(), y = local.getMaxY() - h;
    if (hAlign == 1) x = local.getMidX() - w / 2;
    if (hAlign == 2) x = local.getMaxX() - w;
    if (vAlign == 1) y = local.getMidY() - h / 2;
    if (vAlign == 2) y = local.getMinY();
    canvas_.drawImage(nodeToCanvas, Rect(x, y, w, h), *image, Rect(0, 0, w, h), false, color);
    image->release();
}

namespace {

BlendMode blendOf(const BlendFunc& blend) {
    return blend.isAdditive() ? BlendMode::Additive : BlendMode::Normal;
}

Color4F times(const Color4F& a, const Color4B& b) {
    return Color4F(a.r * b.r / 255.0f, a.g * b.g / 255.0f, a.b * b.b / 255.0f, a.a * b.a / 255.0f);
}

}  // namespace

bool Renderer::drawKnownNode(Node* node, const AffineTransform& nodeToCanvas) {
    const Size& size = node->getContentSize();
    Rect local(Vec2::ZERO, size);
    if (auto* layer = dynamic_cast<LayerColor*>(node)) {
        BlendMode blend = layer->getBlendMode() == LayerColor::BlendMode::ADDITIVE ? BlendMode::Additive
                                                                                  : BlendMode::Normal;
        canvas_.fillRect(nodeToCanvas, local, tintOf(node), blend);
        return true;
    }
    if (auto* layout = dynamic_cast<ui::Layout*>(node)) {
        if (layout->getBackGroundColorType() == ui::Layout::BackGroundColorType::NONE) return true;
        Color4F tint = tintOf(node);
        Color3B a = layout->getBackGroundColor(), b = layout->getBackGroundEndColor();
        bool gradient = layout->getBackGroundColorType() == ui::Layout::BackGroundColorType::GRADIENT;
        // A gradient is drawn in the mean of its two colours: enough for a headless picture.
        auto mix = [&](uint8_t x, uint8_t y) { return (gradient ? (x + y) / 2.0f : x) / 255.0f; };
        Color4F fill(mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), tint.a * layout->getBackGroundColorOpacity() / 255.0f);
        canvas_.fillRect(nodeToCanvas, local, fill);
        return true;
    }
    if (auto* nine = dynamic_cast<ui::Scale9Sprite*>(node)) {
        SpriteFrame* frame = nine->getSpriteFrame();
        if (!frame) return true;
        Rect insets = nine->getCapInsets();
        const Size& original = frame->getOriginalSize();
        if (insets.size.width <= 0 || insets.size.height <= 0) {
            // No insets given: the middle third stretches.
            insets = Rect(original.width / 3, original.height / 3, original.width / 3, original.height / 3);
        }
        if (nine->isScale9Enabled()) drawNineSlice(nodeToCanvas, frame, insets, local, tintOf(node));
        else drawFrame(nodeToCanvas, frame, local, tintOf(node), blendOf(nine->getBlendFunc()));
        return true;
    }
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        Texture2D* texture = sprite->getTexture();
        if (!texture || !texture->getImage()) return true;
        drawRegion(nodeToCanvas, *texture->getImage(), sprite->getTextureRect(), sprite->isTextureRectRotated(),
                   sprite->getOffsetPosition(), size, local, tintOf(node), blendOf(sprite->getBlendFunc()),
                   sprite->isFlippedX(), sprite->isFlippedY());
        return true;
    }
    if (auto* label = dynamic_cast<Label*>(node)) {
        drawLabel(label, nodeToCanvas);
        return true;
    }
    return false;
}

void Renderer::drawLabel(Label* label, const AffineTransform& nodeToCanvas) {
    Rect local(Vec2::ZERO, label->getContentSize());
    Color4F tint = tintOf(label);
    int h = static_cast<int>(label->getHorizontalAlignment());
    int v = static_cast<int>(label->getVerticalAlignment());
    if (label->getFontType() == Label::FontType::CHARMAP) {
        drawCharMap(label, nodeToCanvas, tint);
        return;
    }
    std::string font = label->getFontType() == Label::FontType::BMFONT ? std::string("Arial") : label->getFontName();
    const std::string& text = label->getString();
    Size box = label->getDimensions();
    if (box.width <= 0 || box.height <= 0) {
        // Without a box the label's size is its text's: the font's own measure is centred on
        // it, so the text stays where the label's anchor puts it.
        FontRasterizer::Style style;
        style.fontName = font;
        style.fontSize = label->getFontSize();
        style.dimensions = box;
        Size measured = FontRasterizer::getInstance()->measure(text, style);
        if (box.width <= 0) local = Rect(local.getMidX() - measured.width / 2, local.origin.y, measured.width, local.size.height);
        if (box.height <= 0) local = Rect(local.origin.x, local.getMidY() - measured.height / 2, local.size.width, measured.height);
    }
    if (label->isShadowEnabled()) {
        Size o = label->getShadowOffset();
        drawText(nodeToCanvas * AffineTransform::translation(o.width, o.height), text, font, label->getFontSize(),
                 box, h, v, local, times(tint, label->getShadowColor()));
    }
    if (label->isOutlineEnabled()) {
        float d = static_cast<float>(label->getOutlineSize());
        for (Vec2 o : {Vec2(-d, 0), Vec2(d, 0), Vec2(0, -d), Vec2(0, d)}) {
            drawText(nodeToCanvas * AffineTransform::translation(o.x, o.y), text, font, label->getFontSize(), box,
                     h, v, local, times(tint, label->getOutlineColor()));
        }
    }
    drawText(nodeToCanvas, text, font, label->getFontSize(), box, h, v, local, times(tint, label->getTextColor()));
}

void Renderer::drawCharMap(Label* label, const AffineTransform& nodeToCanvas, const Color4F& tint) {
    Texture2D* texture = TextureCache::getInstance()->addImage(label->getFontName());
    int w = label->getItemWidth(), h = label->getItemHeight();
    if (!texture || !texture->getImage() || w <= 0 || h <= 0) return;
    int perRow = std::max(1, texture->getPixelsWide() / w);
    float x = 0;
    for (unsigned char c : label->getString()) {
        int index = int(c) - label->getStartChar();
        if (index >= 0) {
            Rect cell(float(index % perRow * w), float(index / perRow * h), float(w), float(h));
            canvas_.drawImage(nodeToCanvas, Rect(x, 0, float(w), float(h)), *texture->getImage(), cell, false, tint);
        }
        x += w;
    }
}

Image* Renderer::capture(Node* root, int width, int height, const Color4B& background) {
    if (width <= 0 || height <= 0) return nullptr;
    auto* image = new Image();
    image->initWithSize(width, height, background);
    {
        Renderer renderer(image);
        renderer.drawTree(root);
    }
    return image;
}

bool Renderer::captureToFile(Node* root, int width, int height, const std::string& fullPath) {
    Image* image = capture(root, width, height);
    if (!image) {
        log("Renderer: cannot capture a %d x %d picture", width, height);
        return false;
    }
    bool ok = image->saveToFile(fullPath);
    image->release();
    return ok;
}

namespace utils {

Image* captureScreenImage() {
    Director* director = Director::getInstance();
    Scene* scene = director->getRunningScene();
    if (!scene) {
        log("captureScreen: no running scene");
        return nullptr;
    }
    Size size = director->getVisibleSize();
    auto* image = new Image();
    image->initWithSize(static_cast<int>(std::ceil(size.width)), static_cast<int>(std::ceil(size.height)),
                        Color4B(0, 0, 0, 255));
    Renderer renderer(image);
    Vec2 origin = director->getVisibleOrigin();
    renderer.setWorldToCanvas(AffineTransform::translation(-origin.x, -origin.y));
    renderer.drawTree(scene);
    return image;
}

bool captureScreen(const std::function<void(bool, const std::string&)>& afterCaptured, const std::string& filename) {
    std::string path = !filename.empty() && filename[0] == '/' ? filename
                                                                : FileUtils::getInstance()->getWritablePath() + filename;
    Image* image = captureScreenImage();
    bool ok = image && image->saveToFile(path);
    if (image) image->release();
    if (afterCaptured) afterCaptured(ok, path);
    return ok;
}

}  // namespace utils
}  // namespace eng

/*
 * Walks a node tree and turns what the nodes show into drawImage calls on a canvas. drawTree()
 * starts from the world transform of the node's parent, and visit() multiplies in each node's own
 * transform on the way down, so nodes draw in their local coordinates with y up. Frames,
 * nine-slice pictures and text are each reduced to a source rectangle in an image and a target
 * rectangle in the node. The capture functions make an image, draw a tree into it and pass it on
 * or save it; whoever receives the image releases it.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/FontRasterizer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace eng {

Renderer::Renderer(Image* target) : canvas_(target) {}

// Goes with an image from initUnpainted(), whose pixels hold nothing usable until the background
// is written.
Renderer::Renderer(Image* target, const Color4B& background) : canvas_(target, background) {}

// Uses the displayed colour and opacity, scaled from 0..255 to 0..1: an opacity of 128 becomes
// about 0.502.
Color4F Renderer::tintOf(const Node* node) {
    Color3B c = node->getDisplayedColor();
    return Color4F(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, node->getDisplayedOpacity() / 255.0f);
}

BlendMode Renderer::blendOf(const BlendFunc& blend) {
    return blend.isAdditive() ? BlendMode::Additive : BlendMode::Normal;
}

// The node may sit anywhere in a tree. Only its parent's world transform is taken here, because
// visit() adds the node's own and would otherwise apply it twice.
void Renderer::drawTree(Node* node) {
    if (!node) return;
    AffineTransform parentToWorld = node->getParent() ? node->getParent()->getNodeToWorldTransform()
                                                      : AffineTransform::identity();
    visit(node, worldToCanvas_ * parentToWorld);
}

void Renderer::visit(Node* node, const AffineTransform& parentToCanvas) {
    if (!node || !node->isVisible()) return;
    AffineTransform nodeToCanvas = parentToCanvas * node->getNodeToParentTransform();
    // A true result means the node has seen to its own drawing, so both its children and its
    // draw() are skipped.
    if (node->visitChildren(*this, nodeToCanvas)) return;
    // Children with a negative z-order lie behind the node and are drawn before it, the rest after
    // it.
    drawChildren(node, nodeToCanvas, true);
    node->draw(*this, nodeToCanvas);
    drawChildren(node, nodeToCanvas, false);
}

// Called twice per node with opposite flags, so each child falls into one pass. Within a pass the
// order is that of getChildren(); nothing is sorted here.
void Renderer::drawChildren(Node* node, const AffineTransform& nodeToCanvas, bool negativeZ) {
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
    // A frame without an untrimmed size counts as untrimmed. The second test then drops empty
    // pictures, which would otherwise divide by zero below.
    if (original.width <= 0 || original.height <= 0) original = rect.size;
    if (original.width <= 0 || original.height <= 0) return;
    float sx = local.size.width / original.width;
    float sy = local.size.height / original.height;
    // The trimmed picture sits at its offset from the centre of the untrimmed frame.
    float offsetX = offset.x * (flipX ? -1 : 1);
    float offsetY = offset.y * (flipY ? -1 : 1);
    // A 60 x 40 picture trimmed from 100 x 80 with offset (10, 0), drawn into a 200 x 160 box at
    // the origin, has scale 2. Its quad starts at x = (20 + 10) * 2 = 60 and y = 20 * 2 = 40, and
    // is 120 x 80. With flipX it starts at (20 - 10) * 2 = 20, the mirrored place.
    Rect quad(local.getMinX() + ((original.width - rect.size.width) / 2 + offsetX) * sx,
              local.getMinY() + ((original.height - rect.size.height) / 2 + offsetY) * sy,
              rect.size.width * sx, rect.size.height * sy);
    canvas_.drawImage(nodeToCanvas, quad, image, rect, rotated, tint, blend, flipX, flipY, mask);
}

// Cuts the frame into a 3 x 3 grid around capInsets. The corners keep their size, the edges
// stretch along one axis and the middle along both. Rotated frames are stretched whole, since the
// cuts assume an upright rectangle.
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
    // The insets count y from the bottom of the frame, the texture rows from the top. In a frame
    // 30 high at row 0, insets from y 5 to 15 give the cuts 0, 15, 25, 30.
    float syTop[4] = {r.getMinY(), r.getMaxY() - capInsets.getMaxY(), r.getMaxY() - capInsets.getMinY(), r.getMaxY()};
    float left = capInsets.getMinX(), right = r.size.width - capInsets.getMaxX();
    float bottom = capInsets.getMinY(), top = r.size.height - capInsets.getMaxY();
    // When the box is smaller than the borders, all four shrink by one factor, so the corners meet
    // instead of crossing and keep their proportions. Borders of 20 in a box 10 wide give 0.5. The
    // inner max() avoids a division by zero when there are no borders.
    float scaleEdges = std::min({1.0f, local.size.width / std::max(1.0f, left + right),
                                 local.size.height / std::max(1.0f, bottom + top)});
    left *= scaleEdges, right *= scaleEdges, bottom *= scaleEdges, top *= scaleEdges;
    float tx[4] = {local.getMinX(), local.getMinX() + left, local.getMaxX() - right, local.getMaxX()};
    float ty[4] = {local.getMaxY(), local.getMaxY() - top, local.getMinY() + bottom, local.getMinY()};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Rect source(sx[col], syTop[row], sx[col + 1] - sx[col], syTop[row + 1] - syTop[row]);
            // ty runs from top to bottom, so ty[row + 1] is the lower edge of the cell. Neighbours
            // share these values and therefore meet without gaps.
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
    // The casts rely on the enum order: 0 is left or top, 1 centre, 2 right or bottom. The other
    // drawText() tests the same numbers.
    style.hAlign = static_cast<FontRasterizer::HAlign>(hAlign);
    style.vAlign = static_cast<FontRasterizer::VAlign>(vAlign);
    // Rendered in white, so that the colour and its opacity are applied once, as the tint. A null
    // image means there is no font or nothing to show.
    Image* image = FontRasterizer::getInstance()->render(text, style, Color4B::WHITE);
    if (!image) return;
    drawText(nodeToCanvas, *image, hAlign, vAlign, local, color);
    image->release();
}

void Renderer::drawText(const AffineTransform& nodeToCanvas, const Image& bitmap, int hAlign, int vAlign,
                        const Rect& local, const Color4F& color) {
    if (color.a <= 0) return;
    float w = float(bitmap.getWidth()), h = float(bitmap.getHeight());
    // The rendered block is aligned inside the node's box, which may be measured differently.
    float x = local.getMinX(), y = local.getMaxY() - h;
    if (hAlign == 1) x = local.getMidX() - w / 2;
    if (hAlign == 2) x = local.getMaxX() - w;
    if (vAlign == 1) y = local.getMidY() - h / 2;
    if (vAlign == 2) y = local.getMinY();
    canvas_.drawImage(nodeToCanvas, Rect(x, y, w, h), bitmap, Rect(0, 0, w, h), false, color);
}

// The caller gets a new image to release, or null for a size that is not positive. A null root
// gives a picture of the background alone.
Image* Renderer::capture(Node* root, int width, int height, const Color4B& background) {
    if (width <= 0 || height <= 0) return nullptr;
    auto* image = new Image();
    image->initUnpainted(width, height);
    {
        Renderer renderer(image, background);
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
    // Rounded up so that a fractional size keeps its last partial row and column: 640.5 becomes
    // 641.
    image->initUnpainted(static_cast<int>(std::ceil(size.width)), static_cast<int>(std::ceil(size.height)));
    Renderer renderer(image, Color4B(0, 0, 0, 255));
    Vec2 origin = director->getVisibleOrigin();
    // Moves the visible area's lower-left corner to the canvas origin; without it, a visible
    // origin of (20, 0) would shift the picture 20 to the right.
    renderer.setWorldToCanvas(AffineTransform::translation(-origin.x, -origin.y));
    renderer.drawTree(scene);
    return image;
}

bool captureScreen(const std::function<void(bool, const std::string&)>& afterCaptured, const std::string& filename) {
    // A name starting with a slash is used as it is. Other names are joined to the writable path
    // without adding a separator.
    std::string path = !filename.empty() && filename[0] == '/' ? filename
                                                                : FileUtils::getInstance()->getWritablePath() + filename;
    Image* image = captureScreenImage();
    bool ok = image && image->saveToFile(path);
    if (image) image->release();
    // Called before this function returns, on failure as well, with the full path that was tried.
    if (afterCaptured) afterCaptured(ok, path);
    return ok;
}

}  // namespace utils
}  // namespace eng

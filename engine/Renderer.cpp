/*
 * Paints a node tree into an Image by walking it depth first and multiplying transforms on the way
 * down. `capture` makes the image and starts the walk; nodes that implement RenderHook do the
 * painting, and `drawFrame` places sprite frames on the canvas. A plain node adds only its
 * transform and its children.
 */
#include "engine/Renderer.h"

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/SpriteFrame.h"

namespace eng {

Renderer::Renderer(Image* target) : canvas_(target) {}

// Uses the displayed colour and opacity, scaled from 0..255 to 0..1, so 51 becomes 0.2.
Color4F Renderer::tintOf(const Node* node) {
    Color3B c = node->getDisplayedColor();
    return Color4F(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, node->getDisplayedOpacity() / 255.0f);
}

void Renderer::drawTree(Node* node) {
    if (!node) return;
    // The parent's world transform comes first, so a subtree lands where it would in the full
    // scene; `visit` adds the node's own.
    AffineTransform parentToWorld = node->getParent() ? node->getParent()->getNodeToWorldTransform()
                                                      : AffineTransform::identity();
    visit(node, worldToCanvas_ * parentToWorld);
}

// Children with negative z go under the node and the rest over it. An invisible node hides its
// whole subtree, and a hook whose visitChildren returns true replaces all the steps after it.
void Renderer::visit(Node* node, const AffineTransform& parentToCanvas) {
    if (!node || !node->isVisible()) return;
    AffineTransform nodeToCanvas = parentToCanvas * node->getNodeToParentTransform();
    auto* hook = dynamic_cast<RenderHook*>(node);
    if (hook && hook->visitChildren(*this, nodeToCanvas)) return;
    visitChildren(node, nodeToCanvas, true);
    if (hook) hook->draw(*this, nodeToCanvas);
    else drawKnownNode(node, nodeToCanvas);
    visitChildren(node, nodeToCanvas, false);
}

void Renderer::visitChildren(Node* node, const AffineTransform& nodeToCanvas, bool negativeZ) {
    // A copy: drawing never changes the tree, but a child's hook must not invalidate the walk.
    std::vector<Node*> children = node->getChildren();
    for (Node* child : children) {
        if ((child->getLocalZOrder() < 0) == negativeZ) visit(child, nodeToCanvas);
    }
}

void Renderer::drawFrame(const AffineTransform& nodeToCanvas, const SpriteFrame* frame, const Rect& local,
                         const Color4F& tint, BlendMode blend, bool flipX, bool flipY,
                         const Canvas::LocalMask& mask) {
    if (!frame || !frame->getTexture() || !frame->getTexture()->getImage()) return;
    const Rect& rect = frame->getRect();
    Size original = frame->getOriginalSize();
    if (original.width <= 0 || original.height <= 0) original = rect.size;
    float sx = local.size.width / original.width;
    float sy = local.size.height / original.height;
    // The trimmed picture sits at its offset from the centre of the untrimmed frame.
    float offsetX = frame->getOffset().x * (flipX ? -1 : 1);
    float offsetY = frame->getOffset().y * (flipY ? -1 : 1);
    // For a 100 x 80 original trimmed to 60 x 40 with offset (10, 0), drawn into 200 x 160 at the
    // origin, the quad starts at ((20 + 10) x 2, 20 x 2) = (60, 40) and measures 120 x 80. Flipped
    // in x, it starts at 20.
    Rect quad(local.getMinX() + ((original.width - rect.size.width) / 2 + offsetX) * sx,
              local.getMinY() + ((original.height - rect.size.height) / 2 + offsetY) * sy,
              rect.size.width * sx, rect.size.height * sy);
    canvas_.drawImage(nodeToCanvas, quad, *frame->getTexture()->getImage(), rect, frame->isRotated(), tint, blend,
                      flipX, flipY, mask);
}

bool Renderer::drawKnownNode(Node*, const AffineTransform&) {
    return false;
}

// The caller owns the returned image and must release it, as `captureToFile` does; a size of zero
// or less gives null.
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

}  // namespace eng

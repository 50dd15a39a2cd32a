/*
 * Clips the drawing of a node's children to the shape of a stencil node. The stencil is no child,
 * so this code itself has to retain it, start and stop it along with the node, and draw it.
 * setStencil(), onEnter() and onExit() together keep the stencil running just while the node runs.
 */
#include "engine/nodes/ClippingNode.h"

namespace eng {

ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil) {
    return createAutoreleased<ClippingNode>(stencil);
}

bool ClippingNode::init() { return init(nullptr); }

bool ClippingNode::init(Node* stencil) {
    if (!Node::init()) return false;
    setStencil(stencil);
    return true;
}

ClippingNode::~ClippingNode() {
    if (stencil_) stencil_->release();
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == stencil_) return;
    // The new stencil is retained before the old one goes, in case the old one holds the last
    // other reference to it.
    if (stencil) stencil->retain();
    if (stencil_) {
        if (stencil_->isRunning()) stencil_->onExit();
        stencil_->release();
    }
    stencil_ = stencil;
    // A stencil set before the node runs is started later by onEnter().
    if (stencil_ && isRunning()) stencil_->onEnter();
}

// The stencil runs its actions while the clipping node is on screen.
void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_ && !stencil_->isRunning()) stencil_->onEnter();
}

void ClippingNode::onExit() {
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
    Node::onExit();
}

bool ClippingNode::visitChildren(Renderer& renderer, const AffineTransform& nodeToCanvas) {
    if (!stencil_) {
        // No stencil: nothing shows, unless inverted.
        if (inverted_) {
            renderer.drawChildren(this, nodeToCanvas, true);
            renderer.drawChildren(this, nodeToCanvas, false);
        }
        return true;
    }
    Canvas& canvas = renderer.getCanvas();
    // What is drawn between beginStencil() and endStencil() forms the mask, and the children drawn
    // next are clipped by it. popStencil() must follow them, or later nodes would be clipped too.
    canvas.beginStencil(alphaThreshold_);
    renderer.visit(stencil_, nodeToCanvas);
    canvas.endStencil(inverted_);
    renderer.drawChildren(this, nodeToCanvas, true);
    renderer.drawChildren(this, nodeToCanvas, false);
    canvas.popStencil();
    return true;
}

}  // namespace eng

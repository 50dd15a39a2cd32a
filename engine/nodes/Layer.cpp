/*
 * Sets up the full-screen layer and its coloured variant. The LayerColor initialisers end in the
 * three-argument initWithColor, which runs the Layer setup first and then replaces its window size
 * with the requested one. No copy of the colour is kept here: it goes into the node's colour and
 * opacity, and draw asks the renderer for the node's tint.
 */
#include "engine/nodes/Layer.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace eng {

Layer* Layer::create() {
    return createAutoreleased<Layer>();
}

bool Layer::init() {
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

LayerColor* LayerColor::create() {
    return createAutoreleased<LayerColor>();
}

LayerColor* LayerColor::create(const Color4B& color) {
    return createWith<LayerColor>([&](LayerColor& made) { return made.initWithColor(color); });
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createWith<LayerColor>([&](LayerColor& made) { return made.initWithColor(color, width, height); });
}

bool LayerColor::init() {
    return initWithColor(Color4B(0, 0, 0, 0));
}

bool LayerColor::initWithColor(const Color4B& color) {
    Size size = Director::getInstance()->getVisibleSize();
    return initWithColor(color, size.width, size.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // Names Layer::init outright: a plain init() would dispatch to LayerColor::init, which calls
    // back into here without end.
    if (!Layer::init()) return false;
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToCanvas) {
    // The class has its own BlendMode, which hides the engine's, so the engine's needs its
    // namespace.
    eng::BlendMode blend = blendMode_ == BlendMode::ADDITIVE ? eng::BlendMode::Additive : eng::BlendMode::Normal;
    renderer.getCanvas().fillRect(nodeToCanvas, Rect(Vec2::ZERO, getContentSize()), Renderer::tintOf(this), blend);
}

}  // namespace eng

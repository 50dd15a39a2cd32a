// Layers: full-screen containers a screen is built on. A layer is placed by its bottom-left
// corner and scales and turns about its anchor (the centre unless set). LayerColor fills its
// content with a colour and opacity. Owned by their parent.
#pragma once

#include "engine/scene/Node.h"

namespace eng {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

protected:
    friend class Creator;
    Layer() = default;
};

class LayerColor : public Layer {
public:
    static LayerColor* create();
    // Of the visible size.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width) { setContentSize(Size(width, getContentSize().height)); }
    void changeHeight(float height) { setContentSize(Size(getContentSize().width, height)); }
    void changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

    enum class BlendMode { NORMAL, ADDITIVE };
    void setBlendMode(BlendMode mode) { blendMode_ = mode; }
    BlendMode getBlendMode() const { return blendMode_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToCanvas) override;

protected:
    friend class Creator;
    LayerColor() = default;

private:
    BlendMode blendMode_ = BlendMode::NORMAL;
};

}  // namespace eng

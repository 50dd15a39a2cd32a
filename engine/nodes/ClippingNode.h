// Shows its children only where its stencil node draws (or, inverted, only where it does
// not). The stencil is drawn in this node's space; with an alpha threshold below 1 only its
// pixels more opaque than the threshold count. The stencil is retained, not a child.
#pragma once

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace eng {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    bool init() override;
    bool init(Node* stencil);
    ~ClippingNode() override;

    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_; }
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    float getAlphaThreshold() const { return alphaThreshold_; }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }

    void onEnter() override;
    void onExit() override;
    bool visitChildren(Renderer& renderer, const AffineTransform& nodeToCanvas) override;

protected:
    friend class Creator;
    ClippingNode() = default;

private:
    Node* stencil_ = nullptr;  // retained
    float alphaThreshold_ = 1;
    bool inverted_ = false;
};

}  // namespace eng

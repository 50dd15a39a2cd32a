// A sprite drawn in nine slices: the corners keep their size, the edges and the middle stretch,
// so the image fills any preferred size. Cap insets are in the image's pixels (a zero rectangle
// means a third of each side). The content size is the preferred size once one is set.
#pragma once

#include <string>

#include "engine/nodes/Sprite.h"

namespace eng::ui {

class Scale9Sprite : public Sprite {
public:
    enum class State { NORMAL, GRAY };
    enum class RenderingType { SIMPLE, SLICE };

    static Scale9Sprite* create();
    // Null when the image or frame is missing.
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame);

    void setCapInsets(const Rect& insets) { capInsets_ = insets; }
    const Rect& getCapInsets() const { return capInsets_; }
    // The insets actually used (a zero rectangle becomes the middle third).
    Rect getEffectiveCapInsets() const;
    void setPreferredSize(const Size& size);
    Size getPreferredSize() const { return getContentSize(); }
    void setContentSize(const Size& size) override;
    void setScale9Enabled(bool enabled) { scale9Enabled_ = enabled; }
    bool isScale9Enabled() const { return scale9Enabled_; }
    void setRenderingType(RenderingType type) { scale9Enabled_ = type == RenderingType::SLICE; }
    void setState(State state) { state_ = state; }
    State getState() const { return state_; }
    // The image's own size (not stretched).
    Size getOriginalSize() const { return originalSize_; }
    // Kept for callers that reach the plain sprite: this sprite itself.
    Sprite* getSprite() { return this; }

    void draw(Renderer& renderer, const AffineTransform& nodeToCanvas) override;

    // Shows another image or frame, keeping the preferred size; false when it is missing.
    bool setImage(const std::string& file);
    bool setImageFrame(const std::string& frameName);
    // Takes over `model`'s picture, slicing, size and look (for widget copies).
    void copyLook(Scale9Sprite* model);

protected:
    friend class eng::Creator;
    Scale9Sprite() = default;

private:
    void rememberOriginalSize();

    Rect capInsets_;
    Size originalSize_;
    bool preferred_ = false;
    Size preferredSize_;
    bool scale9Enabled_ = true;
    State state_ = State::NORMAL;
};

}  // namespace eng::ui

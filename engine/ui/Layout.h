// A container widget (also called a panel): an optional background colour (solid or a
// gradient) with its opacity, or a background image; a clipping flag that hides children
// outside its rectangle and touches there; and an arrangement of its children (as placed,
// stacked vertically or horizontally). Not touchable unless asked.
#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/ui/Widget.h"

namespace eng {
class LayerColor;
}

namespace eng::ui {

class Scale9Sprite;

class Layout : public Widget {
public:
    enum class Type { ABSOLUTE, VERTICAL, HORIZONTAL, RELATIVE };
    enum class BackGroundColorType { NONE, SOLID, GRADIENT };
    enum class ClippingType { STENCIL, SCISSOR };

    static Layout* create();
    bool init() override;

    void setBackGroundColorType(BackGroundColorType type) { colorType_ = type; }
    BackGroundColorType getBackGroundColorType() const { return colorType_; }
    void setBackGroundColor(const Color3B& color);
    void setBackGroundColor(const Color3B& start, const Color3B& end);
    const Color3B& getBackGroundColor() const { return colorStart_; }
    const Color3B& getBackGroundEndColor() const { return colorEnd_; }
    void setBackGroundColorOpacity(uint8_t opacity) { colorOpacity_ = opacity; }
    uint8_t getBackGroundColorOpacity() const { return colorOpacity_; }
    void setBackGroundColorVector(const Vec2& vector) { colorVector_ = vector; }
    const Vec2& getBackGroundColorVector() const { return colorVector_; }
    // A missing image leaves no background image (and logs).
    void setBackGroundImage(const std::string& file, TextureResType type = TextureResType::LOCAL);
    const std::string& getBackGroundImageFile() const { return backgroundFile_; }
    void removeBackGroundImage();
    void setBackGroundImageScale9Enabled(bool enabled) { backgroundScale9_ = enabled; }
    bool isBackGroundImageScale9Enabled() const { return backgroundScale9_; }
    Scale9Sprite* getBackGroundImage() const { return backgroundImage_; }

    virtual void setClippingEnabled(bool enabled) { clippingEnabled_ = enabled; }
    bool isClippingEnabled() const { return clippingEnabled_; }
    void setClippingType(ClippingType type) { clippingType_ = type; }
    ClippingType getClippingType() const { return clippingType_; }

    // The background colour; a clipping layout cuts its children, not its own background.
    void draw(Renderer& renderer, const AffineTransform& nodeToCanvas) override;
    bool visitChildren(Renderer& renderer, const AffineTransform& nodeToCanvas) override;

    void setLayoutType(Type type);
    Type getLayoutType() const { return layoutType_; }
    // Places the children again for a vertical or horizontal arrangement.
    virtual void doLayout();
    void requestDoLayout() { doLayout(); }

protected:
    friend class eng::Creator;
    Layout() = default;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void onSizeChanged() override;

private:
    BackGroundColorType colorType_ = BackGroundColorType::NONE;
    Color3B colorStart_ = Color3B::WHITE;
    Color3B colorEnd_ = Color3B::WHITE;
    uint8_t colorOpacity_ = 255;
    Vec2 colorVector_{0, -1};
    std::string backgroundFile_;
    bool backgroundScale9_ = false;
    Scale9Sprite* backgroundImage_ = nullptr;  // non-owning: a protected child
    bool clippingEnabled_ = false;
    ClippingType clippingType_ = ClippingType::STENCIL;
    Type layoutType_ = Type::ABSOLUTE;
};

}  // namespace eng::ui

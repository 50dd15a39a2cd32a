// A button: a normal, a pressed and a disabled image (files or sprite frames), an optional
// title (text, font, size, colour) centred on it, and an optional zoom while pressed. Its size
// follows the normal image (the title when it has none) unless nine-slicing is on and a size is
// set. Touch is on.
#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/ui/Widget.h"

namespace eng {
class Label;
}

namespace eng::ui {

class Scale9Sprite;

class Button : public Widget {
public:
    static Button* create();
    // Missing images leave that state without a picture (and log); the button still works.
    static Button* create(const std::string& normalImage, const std::string& selectedImage = "",
                          const std::string& disableImage = "", TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& file, TextureResType type = TextureResType::LOCAL);
    const std::string& getNormalFile() const { return normalFile_; }
    const std::string& getPressedFile() const { return pressedFile_; }
    const std::string& getDisabledFile() const { return disabledFile_; }

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return scale9Enabled_; }
    void setCapInsets(const Rect& insets);

    void setPressedActionEnabled(bool enabled) { pressedActionEnabled_ = enabled; }
    bool isPressedActionEnabled() const { return pressedActionEnabled_; }
    // Extra scale while pressed (0.1 = 110 %).
    void setZoomScale(float scale) { zoomScale_ = scale; }
    float getZoomScale() const { return zoomScale_; }

    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const;
    void setTitleFontSize(float size);
    float getTitleFontSize() const;
    // A TTF file (when it exists) or a system font name.
    void setTitleFontName(const std::string& font);
    std::string getTitleFontName() const;
    Label* getTitleRenderer() const { return title_; }
    Label* getTitleLabel() const { return title_; }

    // The picture shown now (normal, pressed or disabled).
    Scale9Sprite* getCurrentRenderer() const;
    Scale9Sprite* getNormalRenderer() const { return normal_; }
    Scale9Sprite* getPressedRenderer() const { return pressed_; }
    Scale9Sprite* getDisabledRenderer() const { return disabled_; }
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;

protected:
    friend class eng::Creator;
    Button() = default;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void onSizeChanged() override;
    Size getContentNaturalSize() const override;

private:
    void ensureTitle();
    // Without a normal image the size follows the title.
    void titleChanged();
    void show(Scale9Sprite* renderer, float zoom);
    void layoutRenderers();

    Scale9Sprite* normal_ = nullptr;    // non-owning: protected children
    Scale9Sprite* pressed_ = nullptr;
    Scale9Sprite* disabled_ = nullptr;
    Label* title_ = nullptr;
    bool normalLoaded_ = false, pressedLoaded_ = false, disabledLoaded_ = false;
    std::string normalFile_, pressedFile_, disabledFile_;
    bool scale9Enabled_ = false;
    bool pressedActionEnabled_ = false;
    float zoomScale_ = 0.1f;
    std::string titleFont_ = "Arial";
    float titleFontSize_ = 14;
    Color3B titleColor_ = Color3B::WHITE;
};

}  // namespace eng::ui

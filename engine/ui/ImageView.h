// Image widgets: ImageView shows one image (a file or a sprite frame), sized to it unless
// told otherwise; LoadingBar shows the part of its image given by a percent (0..100) from the
// left or the right.
#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace eng::ui {

class Scale9Sprite;

class ImageView : public Widget {
public:
    static ImageView* create();
    // A missing image leaves the view empty (and logs).
    static ImageView* create(const std::string& imageFile, TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    const std::string& getFileName() const { return file_; }
    TextureResType getTextureResType() const { return type_; }
    void setTextureRect(const Rect& rect);
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return scale9Enabled_; }
    void setCapInsets(const Rect& insets);
    Scale9Sprite* getRenderer() const { return renderer_; }
    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;

protected:
    friend class eng::Creator;
    ImageView() = default;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void onSizeChanged() override;
    Size getContentNaturalSize() const override;

private:
    void layoutRenderer();
    Scale9Sprite* renderer_ = nullptr;  // non-owning: a protected child
    std::string file_;
    TextureResType type_ = TextureResType::LOCAL;
    bool scale9Enabled_ = false;
};

class LoadingBar : public Widget {
public:
    enum class Direction { LEFT, RIGHT };

    static LoadingBar* create();
    static LoadingBar* create(const std::string& textureName, float percentage = 0);
    static LoadingBar* create(const std::string& textureName, TextureResType type, float percentage = 0);
    bool init() override;

    void loadTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    const std::string& getFileName() const { return file_; }
    // Clamped to 0..100.
    void setPercent(float percent);
    float getPercent() const { return percent_; }
    // LEFT fills from the left edge.
    void setDirection(Direction direction);
    Direction getDirection() const { return direction_; }
    void setScale9Enabled(bool enabled) { scale9Enabled_ = enabled; }
    bool isScale9Enabled() const { return scale9Enabled_; }
    void setCapInsets(const Rect& insets) { capInsets_ = insets; }
    // The part of the bar's own rectangle that shows, in its node space.
    Rect getFilledRect() const;
    Scale9Sprite* getRenderer() const { return renderer_; }
    Node* getVirtualRenderer() override;

protected:
    friend class eng::Creator;
    LoadingBar() = default;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void onSizeChanged() override;
    Size getContentNaturalSize() const override;

private:
    void updateRenderer();
    Scale9Sprite* renderer_ = nullptr;  // non-owning: a protected child
    std::string file_;
    Rect fullRect_;  // the image's texture rectangle
    float percent_ = 100;
    Direction direction_ = Direction::LEFT;
    bool scale9Enabled_ = false;
    Rect capInsets_;
};

}  // namespace eng::ui

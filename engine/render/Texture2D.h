// A texture: an image the renderer samples. Sizes are in pixels, which are also points here
// (content scale 1). Holds a reference to its Image; owned by the TextureCache or its users.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Image.h"

namespace eng {

class Texture2D : public Ref {
public:
    // The formats a phone's GPU would store; here pixels stay RGBA8888 and the format is
    // only recorded (a table may choose one per image).
    enum class PixelFormat { AUTO, BGRA8888, RGBA8888, RGB888, RGB565, A8, I8, AI88, RGBA4444, RGB5A1,
                             DEFAULT = RGBA8888 };
    static void setDefaultAlphaPixelFormat(PixelFormat format);
    static PixelFormat getDefaultAlphaPixelFormat();

    Texture2D() = default;
    ~Texture2D() override;

    bool initWithImage(Image* image);

    int getPixelsWide() const { return image_ ? image_->getWidth() : 0; }
    int getPixelsHigh() const { return image_ ? image_->getHeight() : 0; }
    Size getContentSize() const { return Size(float(getPixelsWide()), float(getPixelsHigh())); }
    Size getContentSizeInPixels() const { return getContentSize(); }

    Image* getImage() const { return image_; }
    // The full path it was loaded from, or the key it was added under.
    const std::string& getPath() const { return path_; }
    void setPath(const std::string& path) { path_ = path; }

    // Sampling is nearest-pixel unless antialiasing is on (bilinear).
    void setAntiAliasTexParameters() { antiAlias_ = true; }
    void setAliasTexParameters() { antiAlias_ = false; }
    bool isAntiAlias() const { return antiAlias_; }

    // The default format when the texture was made.
    PixelFormat getPixelFormat() const { return pixelFormat_; }

    std::string getDescription() const;

private:
    Image* image_ = nullptr;  // retained
    std::string path_;
    bool antiAlias_ = true;
    PixelFormat pixelFormat_ = getDefaultAlphaPixelFormat();
};

}  // namespace eng

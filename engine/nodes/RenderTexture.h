// An off-screen picture: nodes drawn into it between begin() and end() by the software
// renderer, read back as an Image or saved as a PNG file in the writable directory. Its
// pixels are design points; (0, 0) is its bottom-left corner. As a node it shows its picture
// through a sprite child. Owned by the scene graph or whoever retains it.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Color.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace eng {

class Sprite;

// The depth-stencil format screens ask for; accepted and ignored.
constexpr unsigned int GL_DEPTH24_STENCIL8 = 0x88F0;

class RenderTexture : public Node {
public:
    using Format = Image::Format;
    using SaveCallback = std::function<void(RenderTexture*, const std::string& fullPath)>;

    // Null for a size below one pixel. The pixel and depth formats are accepted and ignored:
    // it is always RGBA8888.
    static RenderTexture* create(int width, int height,
                                 Texture2D::PixelFormat format = Texture2D::PixelFormat::RGBA8888,
                                 unsigned int depthStencilFormat = 0);
    bool initWithWidthAndHeight(int width, int height);
    ~RenderTexture() override;

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    // Draws `node` and its subtree as if its parent stood at the texture's origin.
    void visit(Node* node);
    void end();
    void clear(float r, float g, float b, float a);
    bool isDrawing() const { return drawing_; }

    // A copy of the picture (reference count 1; the caller releases it).
    Image* newImage() const;
    Image* getImage() const { return image_; }
    Sprite* getSprite() const { return sprite_; }

    // Writes `fileName` (a name in the writable directory, or a full path) as a PNG file and,
    // in a later frame, calls `callback` with this texture and the file's full path. On
    // failure it logs, calls nothing and returns false. JPG is not supported here.
    bool saveToFile(const std::string& fileName, Format format = Format::PNG, bool isRGBA = true,
                    SaveCallback callback = nullptr);
    bool saveToFile(const std::string& fileName, bool isRGBA, SaveCallback callback = nullptr) {
        return saveToFile(fileName, Format::PNG, isRGBA, std::move(callback));
    }

protected:
    friend class Creator;
    RenderTexture() = default;

private:
    void refreshTexture();

    Image* image_ = nullptr;        // retained
    Texture2D* texture_ = nullptr;  // retained
    Sprite* sprite_ = nullptr;      // a child
    bool drawing_ = false;
};

}  // namespace eng

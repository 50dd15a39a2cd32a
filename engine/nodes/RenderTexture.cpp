/*
 * Keeps one image in memory as the drawing surface, wrapped in a texture that a child sprite
 * shows. clear() and visit() each set up a short-lived canvas or renderer on that image, while
 * begin() and end() only switch a flag that visit() checks for its log line. Saving writes the
 * image at once and puts off only the callback.
 */
#include "engine/nodes/RenderTexture.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scheduler.h"

namespace eng {

RenderTexture* RenderTexture::create(int width, int height, Texture2D::PixelFormat, unsigned int) {
    return createWith<RenderTexture>([&](RenderTexture& made) { return made.initWithWidthAndHeight(width, height); });
}

bool RenderTexture::initWithWidthAndHeight(int width, int height) {
    // Failing here leaves the image and texture pointers null, which the destructor allows for.
    if (!Node::init() || width <= 0 || height <= 0) {
        log("RenderTexture: cannot make a %d x %d picture", width, height);
        return false;
    }
    // The references that come with `new` for the image and the texture are the ones the
    // destructor releases; the sprite belongs to the child list.
    image_ = new Image();
    image_->initWithSize(width, height);
    texture_ = new Texture2D();
    texture_->initWithImage(image_);
    sprite_ = Sprite::createWithTexture(texture_);
    if (sprite_) {
        // Sprites start with a middle anchor, which would centre the picture on this node's origin
        // instead of putting its bottom-left corner there.
        sprite_->setAnchorPoint(Vec2::ZERO);
        addChild(sprite_);
    }
    setContentSize(Size(float(width), float(height)));
    return true;
}

RenderTexture::~RenderTexture() {
    if (texture_) texture_->release();
    if (image_) image_->release();
}

void RenderTexture::begin() {
    drawing_ = true;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    clear(r, g, b, a);
    begin();
}

void RenderTexture::clear(float r, float g, float b, float a) {
    // Clamping comes before the conversion so that values outside 0..1 cannot wrap in a byte: 0.5
    // becomes 127.5 and rounds to 128, and 1.5 becomes 255.
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    Canvas canvas(image_);
    canvas.clear(Color4B(byte(r), byte(g), byte(b), byte(a)));
}

void RenderTexture::visit(Node* node) {
    if (!node) return;
    if (!drawing_) log("RenderTexture: visit outside begin()/end(); drawn all the same");
    Renderer renderer(image_);
    renderer.visit(node, AffineTransform::identity());
}

void RenderTexture::end() {
    drawing_ = false;
}

Image* RenderTexture::newImage() const {
    auto* copy = new Image();
    copy->initWithRawData(image_->getData(), image_->getWidth(), image_->getHeight());
    return copy;
}

bool RenderTexture::saveToFile(const std::string& fileName, Format format, bool isRGBA, SaveCallback callback) {
    if (format == Format::JPG) {
        log("RenderTexture: JPG is not supported; \"%s\" not written", fileName.c_str());
        return false;
    }
    // Only a leading slash marks a full path; any other name is appended to the writable
    // directory.
    std::string path = !fileName.empty() && fileName[0] == '/' ? fileName
                                                                : FileUtils::getInstance()->getWritablePath() + fileName;
    if (!image_->saveToFile(path, !isRGBA)) return false;
    if (callback) {
        // As on the phone, the callback comes after the frame that asked.
        retain();
        // The reference just taken keeps this texture alive until the callback has run, even if
        // its other owners let go meanwhile.
        Scheduler* scheduler = getScheduler();
        // The path is part of the key, so waiting callbacks for different files have different
        // keys.
        std::string key = "RenderTexture.save." + path;
        scheduler->schedule(
            [this, callback, path](float) {
                callback(this, path);
                // Balances the retain() made when saving and may destroy this object, so it has to
                // stay the last step.
                release();
            },
            this, 0, 0, 0, false, key);
    }
    return true;
}

}  // namespace eng

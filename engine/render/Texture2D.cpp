/*
 * Manages a texture's reference to its image and the process-wide default pixel format. That
 * default is copied into a texture when it is constructed, so changing it affects only textures
 * made later.
 */
#include "engine/render/Texture2D.h"

#include <cstdio>

namespace eng {

namespace {
Texture2D::PixelFormat defaultFormat = Texture2D::PixelFormat::DEFAULT;
}

void Texture2D::setDefaultAlphaPixelFormat(PixelFormat format) { defaultFormat = format; }

Texture2D::PixelFormat Texture2D::getDefaultAlphaPixelFormat() { return defaultFormat; }

Texture2D::~Texture2D() {
    if (image_) image_->release();
}

bool Texture2D::initWithImage(Image* image) {
    if (!image || image->isEmpty()) return false;
    // Retained first, so setting the same image again cannot destroy it.
    image->retain();
    if (image_) image_->release();
    image_ = image;
    // A path set beforehand, as TextureCache does, is kept.
    if (path_.empty()) path_ = image->getFilePath();
    return true;
}

std::string Texture2D::getDescription() const {
    char line[64];
    std::snprintf(line, sizeof line, "<Texture2D %d x %d>", getPixelsWide(), getPixelsHigh());
    return line;
}

}  // namespace eng

/*
 * Holds one counted reference to an Image, replaced by `initWithImage` and dropped on destruction.
 */
#include "engine/Texture2D.h"

#include <cstdio>

namespace eng {

Texture2D::~Texture2D() {
    if (image_) image_->release();
}

bool Texture2D::initWithImage(Image* image) {
    if (!image || image->isEmpty()) return false;
    // Retaining before releasing keeps the picture alive when the same image is set again.
    image->retain();
    if (image_) image_->release();
    image_ = image;
    if (path_.empty()) path_ = image->getFilePath();
    return true;
}

std::string Texture2D::getDescription() const {
    char line[64];
    std::snprintf(line, sizeof line, "<Texture2D %d x %d>", getPixelsWide(), getPixelsHigh());
    return line;
}

}  // namespace eng

// A PNG file: decoded into an image and made a texture, from bytes and through the cache.
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "fuzz/FuzzTarget.h"

BLENVIK_FUZZ_TARGET(png) {
    auto* image = new eng::Image();
    if (image->initWithImageData(reinterpret_cast<const unsigned char*>(input.data()), input.size())) {
        auto* texture = new eng::Texture2D();
        texture->initWithImage(image);
        texture->release();
    }
    image->release();
    fuzz::writeFixture("res/fuzz.png", input);
    eng::TextureCache::getInstance()->addImage("res/fuzz.png");
}

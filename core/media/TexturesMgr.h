// Preloads a list of images into the texture cache one after another, each in the pixel format
// "textures.csv" gives it, adds the sprite frames of images that come with a sheet, restarts a
// load that hangs for more than 10 s and posts "NOTIFICATION_RES_ASYNC_OVER" when the list is
// in. Times are seconds. Singleton that the game never frees; GL thread only (the cache
// reports back there).
#pragma once

#include <list>
#include <string>
#include <vector>

#include "engine/render/Texture2D.h"

class TexturesMgr {
public:
    static constexpr float kHangSeconds = 10.0f;

    struct TextureDef {
        std::string ID;      // the image's name without ".png"
        std::string spare;   // never filled
        std::string Type;    // "plist": a sprite sheet of the same name comes with it
        std::string Format;  // "RGBA4444" for 16-bit, anything else 32-bit
    };

    static TexturesMgr* getInstance();
    // Frees the instance; the next getInstance makes a fresh one (tests; the game never does).
    static void destroyInstance();

    // Starts loading the images in list order.
    void load(std::vector<std::string> ids);
    // The watchdog: call with the frame time while a load runs.
    void step(float dt);
    // Whether the image is still waiting or loading.
    bool isContainTexture(std::string id) const;
    // A copy of the image's first row; empty strings when it has none.
    TextureDef getDef(std::string id) const;

    // The two halves of one image's load.
    void startAsync();
    void asyncOver();

    bool isLoading() const { return isLoading_; }
    float getElapsed() const { return elapsed_; }

    TexturesMgr(const TexturesMgr&) = delete;
    TexturesMgr& operator=(const TexturesMgr&) = delete;

private:
    TexturesMgr();
    ~TexturesMgr();

    std::vector<TextureDef> defs_;
    std::list<TextureDef> queue_;  // the front one is loading
    // The engine's default format for new textures when load() was called; restored at the end.
    eng::Texture2D::PixelFormat savedPixelFormat_ = eng::Texture2D::PixelFormat::DEFAULT;
    bool isLoading_ = false;
    float elapsed_ = 0.0f;  // since the current image's load started
};

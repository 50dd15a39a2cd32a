// Textures by file: each image is loaded once and kept, keyed by its full path. Async loads
// deliver their callback in a later frame than the one that asked, through a timer of the
// director's scheduler. Singleton; it retains the textures it holds.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/render/Texture2D.h"

namespace eng {

class TextureCache {
public:
    static TextureCache* getInstance();
    static void destroyInstance();

    // Null (and a log line) when the image is missing or unreadable.
    Texture2D* addImage(const std::string& path);
    // Adds an image made in memory under a key of the caller's choosing.
    Texture2D* addImage(Image* image, const std::string& key);
    // The callback runs in a later frame with the texture, or null when it cannot be loaded.
    void addImageAsync(const std::string& path, std::function<void(Texture2D*)> callback);
    void unbindImageAsync(const std::string& path);
    void unbindAllImageAsync();
    // Delivers every async load requested before this call at once (tests, shutdown).
    void processAsyncCallbacks();
    size_t getPendingAsyncCount() const { return pending_.size(); }

    // By the name given to addImage or the full path.
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    void removeUnusedTextures();  // those only the cache holds
    void removeAllTextures();
    size_t getTextureCount() const { return textures_.size(); }

    // One line per texture and a total, for the log.
    std::string getCachedTextureInfo() const;
    // "<TextureCache | Number of textures = N>"
    std::string getDescription() const;

private:
    TextureCache() = default;
    ~TextureCache();
    std::string keyFor(const std::string& path) const;

    struct AsyncRequest {
        std::string path;
        std::function<void(Texture2D*)> callback;
        uint64_t frame;  // the director's frame count when asked
    };
    void deliver(bool onlyEarlierFrames);
    std::map<std::string, Texture2D*> textures_;  // full path or key → retained texture
    std::vector<AsyncRequest> pending_;
};

}  // namespace eng

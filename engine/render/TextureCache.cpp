/*
 * Keeps one texture per key and loads image files on first request. The synchronous addImage does
 * the real work; addImageAsync only queues a request, and a scheduler timer later has deliver pass
 * it to addImage on the same thread of control. The map owns one reference to each texture, and
 * lookups hand out pointers without adding another. The timer is scheduled only while requests are
 * pending, which ties the queue to the Director's frame count and scheduler.
 */
#include "engine/render/TextureCache.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace eng {

namespace {
const char* kAsyncTimer = "TextureCache.async";
}

TextureCache* TextureCache::getInstance() {
    return Singleton<TextureCache>::get([] { return new TextureCache(); });
}

void TextureCache::destroyInstance() {
    // Only a cache with loads still due has a timer; a director already gone took it along.
    TextureCache* cache = Singleton<TextureCache>::peek();
    // Peeking avoids creating a director during shutdown. The timer's callback captures the cache,
    // so it has to be unscheduled before the delete.
    Director* director = Singleton<Director>::peek();
    if (cache && director && !cache->pending_.empty()) director->getScheduler()->unschedule(kAsyncTimer, cache);
    delete Singleton<TextureCache>::take();
}

TextureCache::~TextureCache() {
    removeAllTextures();
}

std::string TextureCache::keyFor(const std::string& path) const {
    return FileUtils::getInstance()->fullPathForFilename(path);
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) {
        log("TextureCache: addImage with an empty name");
        return nullptr;
    }
    // The name is tried as given before it is resolved: this finds images added under a plain key
    // and spares the path lookup for full paths already cached.
    auto named = textures_.find(path);
    if (named != textures_.end()) return named->second;
    std::string key = keyFor(path);
    if (key.empty()) {
        log("TextureCache: image \"%s\" not found", path.c_str());
        return nullptr;
    }
    // Different names can resolve to the same file; checking the full path makes them share one
    // texture.
    auto found = textures_.find(key);
    if (found != textures_.end()) return found->second;

    Image* image = new Image();
    if (!image->initWithImageFile(key)) {
        // Nothing is stored on failure, so the next request for this file tries again.
        image->release();
        return nullptr;
    }
    auto* texture = new Texture2D();
    texture->setPath(key);
    texture->initWithImage(image);
    // The texture now holds its own reference, so the one from new is dropped. The texture's own
    // initial reference passes to the map.
    image->release();
    textures_[key] = texture;
    return texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    if (!image || image->isEmpty() || key.empty()) return nullptr;
    // An existing key wins: the cached texture is returned and the given image is ignored.
    auto found = textures_.find(key);
    if (found != textures_.end()) return found->second;
    auto* texture = new Texture2D();
    texture->setPath(key);
    texture->initWithImage(image);
    textures_[key] = texture;
    return texture;
}

void TextureCache::addImageAsync(const std::string& path, std::function<void(Texture2D*)> callback) {
    Director* director = Director::getInstance();
    // The frame number is recorded so that deliver can hold the request back until a later frame:
    // one made in frame 120 is served by the timer in frame 121 at the earliest.
    pending_.push_back({path, std::move(callback), director->getTotalFrames()});
    Scheduler* scheduler = director->getScheduler();
    if (!scheduler->isScheduled(kAsyncTimer, this)) {
        scheduler->schedule([this](float) { deliver(true); }, this, 0, false, kAsyncTimer);
    }
}

// Clears only the callback. The request stays queued, and the image is still loaded into the
// cache.
void TextureCache::unbindImageAsync(const std::string& path) {
    for (auto& request : pending_) {
        if (request.path == path) request.callback = nullptr;
    }
}

void TextureCache::unbindAllImageAsync() {
    for (auto& request : pending_) request.callback = nullptr;
}

// Serves everything queued so far at once, including requests made in the current frame.
void TextureCache::processAsyncCallbacks() {
    deliver(false);
}

void TextureCache::deliver(bool onlyEarlierFrames) {
    // Requests made by these callbacks, or in this frame, wait for a later one.
    uint64_t now = Director::getInstance()->getTotalFrames();
    std::vector<AsyncRequest> due;
    std::vector<AsyncRequest> waiting;
    for (auto& request : pending_) {
        (onlyEarlierFrames && request.frame == now ? waiting : due).push_back(std::move(request));
    }
    // The queue is swapped before any callback runs, so a callback may call addImageAsync without
    // disturbing the loop over due requests.
    pending_.swap(waiting);
    for (auto& request : due) {
        Texture2D* texture = addImage(request.path);
        // The callback gets null when the image could not be loaded.
        if (request.callback) request.callback(texture);
    }
    // Checked after the callbacks, since one of them may have queued a new request that still
    // needs the timer.
    if (pending_.empty()) Director::getInstance()->getScheduler()->unschedule(kAsyncTimer, this);
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto found = textures_.find(key);
    if (found != textures_.end()) return found->second;
    std::string full = keyFor(key);
    if (full.empty()) return nullptr;
    found = textures_.find(full);
    return found != textures_.end() ? found->second : nullptr;
}

// Finds the entry by pointer, whatever its key; a texture the cache does not hold is left
// untouched. Other owners keep theirs alive after the cache lets go.
void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second == texture) {
            texture->release();
            textures_.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    Texture2D* texture = getTextureForKey(key);
    if (texture) removeTexture(texture);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 means only the cache's own reference is left; a texture held by a sprite
        // frame has at least 2 and stays.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    for (auto& entry : textures_) entry.second->release();
    textures_.clear();
}

std::string TextureCache::getCachedTextureInfo() const {
    std::string info;
    size_t bytes = 0;
    char line[512];
    for (const auto& entry : textures_) {
        const Texture2D* t = entry.second;
        // Four bytes per pixel: a 1024 x 1024 texture counts 4194304 bytes, shown as 4096 KB.
        size_t size = static_cast<size_t>(t->getPixelsWide()) * t->getPixelsHigh() * 4;
        bytes += size;
        std::snprintf(line, sizeof line, "\"%s\" rc=%u %d x %d %zu KB\n", entry.first.c_str(),
                      t->getReferenceCount(), t->getPixelsWide(), t->getPixelsHigh(), size / 1024);
        info += line;
    }
    // The total is divided once from the byte sum, so it can exceed the sum of the lines: two 20 x
    // 20 textures show 1 KB each but 3 KB together.
    std::snprintf(line, sizeof line, "TextureCache: %zu textures, %zu KB", textures_.size(), bytes / 1024);
    info += line;
    return info;
}

std::string TextureCache::getDescription() const {
    return "<TextureCache | Number of textures = " + std::to_string(textures_.size()) + ">";
}

}  // namespace eng

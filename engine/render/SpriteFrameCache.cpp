/*
 * Turns property-list sheets into named frames and tracks which sheet added which name. Loading
 * resolves the plist to a full path, skips it if that path is already registered, finds a texture,
 * and passes both to addFramesFromDictionary, which reads each entry with readFrame and stores it
 * through addSpriteFrame. Two maps share the state: frames_ owns one reference per name, while
 * framesOfSheet_ only remembers pointers, so that unloading a sheet can tell its own frames from
 * later replacements.
 */
#include "engine/render/SpriteFrameCache.h"

#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PropertyList.h"
#include "engine/render/TextureCache.h"

namespace eng {

namespace {

// Keeps the trailing slash so a file name can be appended directly: "ui/menu.plist" gives "ui/",
// and a bare "menu.plist" gives an empty string.
std::string directoryOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A dot counts only after the last slash: "ui/menu.plist" becomes "ui/menu", but "v1.2/menu" stays
// whole because its dot belongs to a directory.
std::string withoutExtension(const std::string& path) {
    auto dot = path.rfind('.');
    auto slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

// The result points into the map, so it is good only while the map lives and the entry stays in
// it.
const Value* find(const ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

std::string stringOf(const ValueMap& map, const char* key) {
    const Value* v = find(map, key);
    return v ? v->asString() : std::string();
}

// One frame's dictionary in any of the usual layouts: "frame"/"offset"/"rotated"/"sourceSize",
// "textureRect"/"spriteOffset"/"textureRotated"/"spriteSourceSize", or plain numbers.
bool readFrame(const ValueMap& d, Rect& rect, bool& rotated, Vec2& offset, Size& source) {
    rotated = false;
    // The first key present decides the layout. Once "frame" exists, an unreadable rectangle fails
    // the entry instead of trying the other layouts.
    if (const Value* frame = find(d, "frame")) {
        if (!plist::parseRect(frame->asString(), rect)) return false;
        if (const Value* r = find(d, "rotated")) rotated = r->asBool();
        offset = plist::pointFromString(stringOf(d, "offset"));
        // Without a readable source size the frame counts as untrimmed, its original size being
        // the rectangle's own.
        if (!plist::parseSize(stringOf(d, "sourceSize"), source)) source = rect.size;
        return true;
    }
    if (const Value* frame = find(d, "textureRect")) {
        if (!plist::parseRect(frame->asString(), rect)) return false;
        if (const Value* r = find(d, "textureRotated")) rotated = r->asBool();
        offset = plist::pointFromString(stringOf(d, "spriteOffset"));
        if (!plist::parseSize(stringOf(d, "spriteSourceSize"), source)) source = rect.size;
        return true;
    }
    // Width and height are required here; any other missing number reads as 0. This layout has no
    // rotation key, so rotated stays false.
    if (find(d, "width") && find(d, "height")) {
        auto num = [&](const char* key) {
            const Value* v = find(d, key);
            return v ? v->asFloat() : 0.0f;
        };
        rect = Rect(num("x"), num("y"), num("width"), num("height"));
        offset = Vec2(num("offsetX"), num("offsetY"));
        source = Size(num("originalWidth"), num("originalHeight"));
        // One bad dimension discards both: an originalWidth of 64 without originalHeight gives
        // (64, 0), which is replaced by the rectangle's size.
        if (source.width <= 0 || source.height <= 0) source = rect.size;
        return true;
    }
    return false;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    return Singleton<SpriteFrameCache>::get([] { return new SpriteFrameCache(); });
}

void SpriteFrameCache::destroyInstance() { delete Singleton<SpriteFrameCache>::take(); }

SpriteFrameCache::~SpriteFrameCache() {
    removeSpriteFrames();
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName) {
    addSpriteFramesWithFile(plistName, std::string());
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName, const std::string& textureFile) {
    auto* files = FileUtils::getInstance();
    std::string path = files->fullPathForFilename(plistName);
    if (path.empty()) {
        log("SpriteFrameCache: sheet \"%s\" not found", plistName.c_str());
        return;
    }
    // Sheets are keyed by full path, so two names that resolve to the same file load it once.
    if (framesOfSheet_.count(path)) return;
    ValueMap sheet;
    if (!plist::readFile(path, sheet)) return;

    std::string image = textureFile;
    // An explicit texture name wins over the metadata, and within the metadata realTextureFileName
    // wins over textureFileName.
    if (image.empty()) {
        const Value* metadata = find(sheet, "metadata");
        if (metadata) {
            const ValueMap& meta = metadata->asValueMap();
            image = stringOf(meta, "realTextureFileName");
            if (image.empty()) image = stringOf(meta, "textureFileName");
        }
        if (!image.empty()) {
            std::string beside = directoryOf(path) + image;
            // For "res/menu.plist" naming "menu.png", "res/menu.png" is tried first; if it does
            // not exist, the bare "menu.png" goes to the texture cache, which resolves it itself.
            image = files->isFileExist(beside) ? beside : image;
        } else {
            image = withoutExtension(path) + ".png";
        }
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(image);
    // Returning before the sheet is registered lets a later call try again.
    if (!texture) {
        log("SpriteFrameCache: sheet \"%s\": its image \"%s\" cannot be loaded", plistName.c_str(),
            image.c_str());
        return;
    }
    addFramesFromDictionary(sheet, texture, path);
}

// The caller supplies the texture, so the sheet's metadata is not consulted. A null texture or an
// already registered sheet changes nothing.
void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName, Texture2D* texture) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(plistName);
    if (path.empty()) {
        log("SpriteFrameCache: sheet \"%s\" not found", plistName.c_str());
        return;
    }
    if (!texture || framesOfSheet_.count(path)) return;
    ValueMap sheet;
    if (!plist::readFile(path, sheet)) return;
    addFramesFromDictionary(sheet, texture, path);
}

void SpriteFrameCache::addFramesFromDictionary(const ValueMap& sheet, Texture2D* texture,
                                               const std::string& plistPath) {
    const Value* frames = find(sheet, "frames");
    if (!frames || frames->getType() != Value::Type::Map) {
        log("SpriteFrameCache: sheet \"%s\" has no \"frames\" dictionary", plistPath.c_str());
        return;
    }
    // Registers the sheet even if every entry turns out malformed, so it then counts as loaded. A
    // sheet without a "frames" dictionary returned above and stays unregistered.
    auto& added = framesOfSheet_[plistPath];
    for (const auto& entry : frames->asValueMap()) {
        Rect rect;
        bool rotated = false;
        Vec2 offset;
        Size source;
        if (!readFrame(entry.second.asValueMap(), rect, rotated, offset, source)) {
            log("SpriteFrameCache: sheet \"%s\": frame \"%s\" is malformed, skipped", plistPath.c_str(),
                entry.first.c_str());
            continue;
        }
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, rect, rotated, offset, source);
        // The factory's frame is autoreleased; the reference taken here is what keeps it in the
        // cache.
        addSpriteFrame(frame, entry.first);
        added.emplace_back(entry.first, frame);
        // Aliases share one frame object, and each takes its own reference: a frame with two
        // aliases is held three times. Each alias is also recorded, so unloading the sheet removes
        // it too.
        if (const Value* aliases = find(entry.second.asValueMap(), "aliases")) {
            for (const auto& alias : aliases->asValueVector()) {
                addSpriteFrame(frame, alias.asString());
                added.emplace_back(alias.asString(), frame);
            }
        }
    }
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plistName) const {
    std::string path = FileUtils::getInstance()->fullPathForFilename(plistName);
    return !path.empty() && framesOfSheet_.count(path) > 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty()) return;
    // Retaining before the release below keeps the frame alive when the same one is added again
    // under its own name.
    frame->retain();
    auto found = frames_.find(name);
    if (found != frames_.end()) {
        found->second->release();
        found->second = frame;
    } else {
        frames_[name] = frame;
    }
}

// The frame is returned without an extra reference; a caller that keeps it past its removal from
// the cache must retain it.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto found = frames_.find(name);
    if (found == frames_.end()) {
        log("SpriteFrameCache: frame \"%s\" not found", name.c_str());
        return nullptr;
    }
    return found->second;
}

// Leaves the sheet's record alone, so the sheet still counts as loaded and adding it again does
// not bring the frame back until removeSpriteFramesFromFile has run.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto found = frames_.find(name);
    if (found == frames_.end()) return;
    found->second->release();
    frames_.erase(found);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plistName) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(plistName);
    auto sheet = framesOfSheet_.find(path);
    if (sheet == framesOfSheet_.end()) return;
    // A name another sheet has taken over since keeps that sheet's frame.
    for (const auto& [name, frame] : sheet->second) {
        auto found = frames_.find(name);
        if (found != frames_.end() && found->second == frame) removeSpriteFrameByName(name);
    }
    // Erased last because the loop reads this list. Without the record, the sheet can be loaded
    // afresh.
    framesOfSheet_.erase(sheet);
}

void SpriteFrameCache::removeSpriteFrames() {
    // Releases once per name, matching the one reference addSpriteFrame took for each, aliases
    // included.
    for (auto& entry : frames_) entry.second->release();
    frames_.clear();
    framesOfSheet_.clear();
}

}  // namespace eng

// Sprite frames by name, read from property-list sprite sheets: a "frames" dictionary of
// frame name → {"frame", "offset", "rotated", "sourceSize"} and a "metadata" dictionary naming
// the sheet's image. Singleton; it retains the frames it holds.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "engine/render/SpriteFrame.h"

namespace eng {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // The image is the one the sheet's metadata names (beside the plist), else the plist's
    // name with ".png". A missing or broken sheet adds nothing and logs why.
    void addSpriteFramesWithFile(const std::string& plist);
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    void addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null (and a log line) when no frame has that name.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const { return frames_.count(name) > 0; }

    void removeSpriteFrameByName(const std::string& name);
    // Removes the frames the sheet added.
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrames();
    size_t getSpriteFrameCount() const { return frames_.size(); }

private:
    SpriteFrameCache() = default;
    ~SpriteFrameCache();
    void addFramesFromDictionary(const ValueMap& sheet, Texture2D* texture, const std::string& plist);

    std::map<std::string, SpriteFrame*> frames_;  // retained
    // Full plist path → the frames it added (non-owning; compared, never dereferenced).
    std::map<std::string, std::vector<std::pair<std::string, const SpriteFrame*>>> framesOfSheet_;
};

}  // namespace eng

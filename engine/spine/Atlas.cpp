/*
 * Reads an atlas text line by line into pages and named regions. The first line after a blank one
 * names a page; from there an unindented "key: value" line describes the page, another unindented
 * line opens a region, and indented properties go to the region opened last. createFromFile()
 * resolves and reads the file, then hands the text to createFromString(), which fails when no page
 * was found.
 */
#include "engine/spine/Atlas.h"

#include <cstdlib>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace eng {
namespace spine {

namespace {

// Carriage returns are stripped too, so a file with Windows line ends still has its blank lines
// recognised.
std::string trim(const std::string& s) {
    size_t begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return "";
    size_t end = s.find_last_not_of(" \t\r");
    return s.substr(begin, end - begin + 1);
}

// "key: value" → key and value; false for a line without a colon.
bool splitProperty(const std::string& line, std::string& key, std::string& value) {
    // Splits at the first colon; later ones stay in the value.
    size_t colon = line.find(':');
    if (colon == std::string::npos) return false;
    key = trim(line.substr(0, colon));
    value = trim(line.substr(colon + 1));
    return true;
}

// "a, b" → the two numbers (a missing one is 0).
void pair(const std::string& value, float& a, float& b) {
    // strtof stops at the comma, so "128, 64" gives 128 here and 64 below. Text that is not a
    // number reads as 0.
    a = std::strtof(value.c_str(), nullptr);
    size_t comma = value.find(',');
    b = comma == std::string::npos ? 0 : std::strtof(value.c_str() + comma + 1, nullptr);
}

}  // namespace

Atlas* Atlas::createFromFile(const std::string& file) {
    auto* files = FileUtils::getInstance();
    std::string path = files->fullPathForFilename(file);
    if (path.empty()) {
        log("atlas \"%s\" not found", file.c_str());
        return nullptr;
    }
    return createFromString(files->getStringFromFile(path), path);
}

Atlas* Atlas::createFromString(const std::string& text, const std::string& nameForLog) {
    return createWith<Atlas>([&](Atlas& made) {
        Atlas* atlas = &made;
        atlas->file_ = nameForLog;
        std::istringstream in(text);
        std::string raw;
        bool pageStarts = true;  // a blank line (or the start) opens a new page
        while (std::getline(in, raw)) {
            std::string line = trim(raw);
            if (line.empty()) {
                pageStarts = true;
                continue;
            }
            std::string key, value;
            // Taken from the raw line, since trimming has removed the indentation that tells a
            // region's properties from a page's.
            bool indented = raw[0] == ' ' || raw[0] == '\t';
            if (pageStarts) {
                atlas->pages_.push_back(Page{line, Size()});
                pageStarts = false;
            } else if (!indented && splitProperty(line, key, value)) {
                // A page's own properties; only its size matters here.
                if (key == "size") pair(value, atlas->pages_.back().size.width, atlas->pages_.back().size.height);
            } else if (!indented) {
                Region region;
                region.name = line;
                // Regions belong to the page opened last. There is always one, because the first
                // line with text opens a page.
                region.page = static_cast<int>(atlas->pages_.size()) - 1;
                atlas->regions_.push_back(region);
            } else if (!atlas->regions_.empty() && splitProperty(line, key, value)) {
                Region& region = atlas->regions_.back();
                // Both spellings of a quarter turn are accepted; other values leave the region
                // unrotated.
                if (key == "rotate") region.rotated = value == "true" || value == "90";
                if (key == "xy") pair(value, region.rect.origin.x, region.rect.origin.y);
                if (key == "size") pair(value, region.rect.size.width, region.rect.size.height);
                if (key == "orig") pair(value, region.originalSize.width, region.originalSize.height);
                if (key == "offset") pair(value, region.offset.x, region.offset.y);
            }
        }
        if (atlas->pages_.empty()) {
            log("atlas \"%s\": no page", nameForLog.c_str());
            return false;
        }
        return true;
    });
}

// The first region wins when names repeat. The pointer leads into the atlas's own list, so it must
// not outlive the atlas.
const Atlas::Region* Atlas::findRegion(const std::string& name) const {
    for (const Region& region : regions_) {
        if (region.name == name) return &region;
    }
    return nullptr;
}

}  // namespace spine
}  // namespace eng

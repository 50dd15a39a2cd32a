// A skeleton's texture atlas, read from its ".atlas" text file: the pages (image files and
// their sizes in pixels) and the named regions on them. Skeletons are drawn as their bounds
// here, so the atlas is only read and looked up, never drawn from. Reference counted;
// createFromFile's result is autoreleased.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {
namespace spine {

class Atlas : public Ref {
public:
    struct Page {
        std::string name;  // the image file, beside the atlas
        Size size;
    };
    struct Region {
        std::string name;
        int page = 0;
        Rect rect;          // on the page, pixels from its top-left
        bool rotated = false;
        Size originalSize;  // before whitespace was trimmed
        Vec2 offset;
    };

    // Null (and a log line) when the file is missing or holds no page.
    static Atlas* createFromFile(const std::string& file);
    static Atlas* createFromString(const std::string& text, const std::string& nameForLog = "atlas");

    const std::string& getFile() const { return file_; }
    const std::vector<Page>& getPages() const { return pages_; }
    const std::vector<Region>& getRegions() const { return regions_; }
    // Null when no region has that name.
    const Region* findRegion(const std::string& name) const;

protected:
    friend class eng::Creator;
    Atlas() = default;

private:
    std::string file_;
    std::vector<Page> pages_;
    std::vector<Region> regions_;
};

}  // namespace spine
}  // namespace eng

// blenvik-art: makes the sample art from plain descriptions, so the images can be regenerated
// and the repository keeps only small text files. Usage: blenvik-art <out-dir> <desc.json>...
// Each description may name a sheet (frames packed into one PNG plus its property list) and
// standalone images; every picture is a filled rectangle with a darker outline. See docs/art.md.
#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/JsonText.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PropertyList.h"
#include "engine/render/Image.h"

namespace {

constexpr int kPadding = 2;  // transparent pixels between packed frames, against bleeding

// One rectangle to paint, used for packed frames and standalone images alike. A standalone image
// keeps x and y at 0, so paint fills its own image from the corner, while pack sets them for a
// frame.
struct Picture {
    std::string name;
    int width = 0;
    int height = 0;
    eng::Color4B color;
    int x = 0;  // place in the sheet, pixels from the top left
    int y = 0;
};

// Reads the text two hex digits at a time after the #, and leaves out untouched on failure.
// "#ff8000" gives three pairs, so alpha keeps its preset 255; "#ff800080" gives a fourth, alpha
// 128.
bool parseColor(const std::string& text, eng::Color4B& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    unsigned values[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < (text.size() - 1) / 2; ++i) {
        if (std::sscanf(text.c_str() + 1 + i * 2, "%2x", &values[i]) != 1) return false;
    }
    out = eng::Color4B(uint8_t(values[0]), uint8_t(values[1]), uint8_t(values[2]), uint8_t(values[3]));
    return true;
}

// Fills out as it checks, so after a false return out may hold half an entry and the caller must
// drop it. The name is a frame's key in the property list, or an image's output path with its
// extension.
bool readPicture(const Json::Value& item, const std::string& source, Picture& out) {
    out.name = item["name"].asString();
    const Json::Value& size = item["size"];
    if (out.name.empty() || !size.isArray() || size.size() != 2 || !size[0].isNumeric() ||
        !size[1].isNumeric()) {
        std::fprintf(stderr, "blenvik-art: %s: an entry needs \"name\" and \"size\": [w, h]\n", source.c_str());
        return false;
    }
    out.width = size[0].asInt();
    out.height = size[1].asInt();
    // Bounding each side here also bounds the sheet width that pack has to reach for its widest
    // frame.
    if (out.width <= 0 || out.height <= 0 || out.width > 4096 || out.height > 4096) {
        std::fprintf(stderr, "blenvik-art: %s: \"%s\" has a size outside 1..4096\n", source.c_str(),
                     out.name.c_str());
        return false;
    }
    // A missing colour is opaque mid grey; one that is present but malformed fails the entry.
    std::string color = item.get("color", "#808080").asString();
    if (!parseColor(color, out.color)) {
        std::fprintf(stderr, "blenvik-art: %s: \"%s\" has colour \"%s\"; use #rrggbb or #rrggbbaa\n",
                     source.c_str(), out.name.c_str(), color.c_str());
        return false;
    }
    return true;
}

// Draws at the picture's own x and y, so pack must have run before a frame is painted. The outline
// is 2 pixels thick once the shorter side reaches 8, otherwise 1; a picture with a side of 1 or 2
// pixels is therefore all outline.
void paint(eng::Image& image, const Picture& p) {
    int border = std::min(p.width, p.height) >= 8 ? 2 : 1;
    // Three fifths of each channel, multiplied first in int: 128 becomes 384 / 5 = 76. Alpha is
    // kept, so the outline is as translucent as the fill.
    eng::Color4B dark(uint8_t(p.color.r * 3 / 5), uint8_t(p.color.g * 3 / 5), uint8_t(p.color.b * 3 / 5),
                      p.color.a);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            bool edge = x < border || y < border || x >= p.width - border || y >= p.height - border;
            image.setPixel(p.x + x, p.y + y, edge ? dark : p.color);
        }
    }
}

// Shelf packing, tallest first, into the narrowest power-of-two width that keeps the sheet
// roughly square.
void pack(std::vector<Picture>& frames, int& sheetWidth, int& sheetHeight) {
    // Pointers are sorted instead of the pictures, so the places found below land in the caller's
    // vector, which must not grow meanwhile.
    std::vector<Picture*> order;
    long area = 0;
    int widest = 0;
    for (auto& f : frames) {
        order.push_back(&f);
        area += long(f.width + kPadding) * (f.height + kPadding);
        widest = std::max(widest, f.width + kPadding);
    }
    // The stable sort leaves frames of equal height in description order, so the same description
    // packs the same way each time.
    std::stable_sort(order.begin(), order.end(),
                     [](const Picture* a, const Picture* b) { return a->height > b->height; });
    // Frames of 60x30, 60x20 and 30x20 take 62x32 + 62x22 + 32x22 = 4052 padded pixels, so 64
    // (4096) is enough. Each then needs its own shelf, at y 0, 32 and 54, and the sheet ends 76
    // high: the area only guides the width, and the height is whatever the shelves add up to.
    sheetWidth = 64;
    while (sheetWidth < widest || long(sheetWidth) * sheetWidth < area) sheetWidth *= 2;
    int x = 0, y = 0, shelf = 0;
    for (Picture* f : order) {
        // The sheet is at least as wide as the widest padded frame, so after one wrap the frame is
        // sure to fit. Sorting by height means a shelf's first frame sets its height.
        if (x + f->width + kPadding > sheetWidth) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        f->x = x;
        f->y = y;
        x += f->width + kPadding;
        shelf = std::max(shelf, f->height + kPadding);
    }
    sheetHeight = std::max(1, y + shelf);
}

std::string rectString(int x, int y, int w, int h) {
    std::ostringstream s;
    s << "{{" << x << "," << y << "},{" << w << "," << h << "}}";
    return s.str();
}

std::string sizeString(int w, int h) {
    std::ostringstream s;
    s << "{" << w << "," << h << "}";
    return s.str();
}

bool ensureParent(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos || eng::FileUtils::getInstance()->createDirectory(path.substr(0, slash));
}

// Packs, paints and describes the frames in one pass over the same places, so the property list
// agrees with the pixels. Two frames of one name are both painted, but the later one's entry
// replaces the earlier's.
bool writeSheet(const std::string& outDir, const std::string& sheet, std::vector<Picture>& frames) {
    int width = 0, height = 0;
    pack(frames, width, height);
    eng::Image image;
    image.initWithSize(width, height);
    eng::ValueMap entries;
    for (const auto& f : frames) {
        paint(image, f);
        eng::ValueMap entry;
        entry["frame"] = rectString(f.x, f.y, f.width, f.height);
        // Nothing is trimmed or turned: the source rectangle and source size are the whole frame,
        // hence the zero offset.
        entry["offset"] = "{0,0}";
        entry["rotated"] = false;
        entry["sourceColorRect"] = rectString(0, 0, f.width, f.height);
        entry["sourceSize"] = sizeString(f.width, f.height);
        entries[f.name] = eng::Value(std::move(entry));
    }
    // The property list names its texture without a folder, as both files are written side by
    // side: "common/ui" gives "ui.png". Without a slash, rfind returns npos, and adding 1 wraps to
    // 0, which keeps the whole name.
    std::string base = sheet.substr(sheet.rfind('/') + 1);
    eng::ValueMap metadata;
    metadata["format"] = 2;
    metadata["realTextureFileName"] = base + ".png";
    metadata["textureFileName"] = base + ".png";
    metadata["size"] = sizeString(width, height);
    eng::ValueMap top;
    top["frames"] = eng::Value(std::move(entries));
    top["metadata"] = eng::Value(std::move(metadata));

    std::string png = outDir + sheet + ".png";
    std::string plist = outDir + sheet + ".plist";
    std::string text = eng::plist::writeString(top);
    // The one parent folder serves both files. The PNG goes first, so a failed save leaves the
    // property list unwritten.
    return ensureParent(png) && image.saveToFile(png) &&
           eng::FileUtils::writeFileAtomically(plist, text.data(), text.size());
}

// A bad entry is reported and skipped while the rest is still made; the result is false if
// anything failed. The sheet and the images are independent, and a description may have either or
// both.
bool generate(const std::string& outDir, const std::string& descriptionPath) {
    std::ifstream in(descriptionPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    Json::Value root;
    std::string errors;
    if (!in || !eng::parseJson(text.str(), root, &errors) || !root.isObject()) {
        std::fprintf(stderr, "blenvik-art: %s: not a JSON object %s\n", descriptionPath.c_str(), errors.c_str());
        return false;
    }
    bool ok = true;
    if (root.isMember("sheet")) {
        std::vector<Picture> frames;
        for (const auto& item : root["frames"]) {
            Picture p;
            if (readPicture(item, descriptionPath, p)) frames.push_back(p);
            else ok = false;
        }
        std::string sheet = root["sheet"].asString();
        if (sheet.empty() || frames.empty() || sheet.find("..") != std::string::npos) {
            std::fprintf(stderr, "blenvik-art: %s: a sheet needs a relative name and frames\n",
                         descriptionPath.c_str());
            ok = false;
        } else if (!writeSheet(outDir, sheet, frames)) {
            std::fprintf(stderr, "blenvik-art: cannot write the sheet \"%s\"\n", sheet.c_str());
            ok = false;
        }
    }
    for (const auto& item : root["images"]) {
        Picture p;
        if (!readPicture(item, descriptionPath, p) || p.name.find("..") != std::string::npos) {
            ok = false;
            continue;
        }
        eng::Image image;
        image.initWithSize(p.width, p.height);
        paint(image, p);
        std::string path = outDir + p.name;
        if (!ensureParent(path) || !image.saveToFile(path)) {
            std::fprintf(stderr, "blenvik-art: cannot write \"%s\"\n", path.c_str());
            ok = false;
        }
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: blenvik-art <out-dir> <description.json>...\n");
        return 2;
    }
    std::string outDir = argv[1];
    if (outDir.back() != '/') outDir += '/';
    bool ok = true;
    // generate stands left of && so that later descriptions still run after one has failed.
    for (int i = 2; i < argc; ++i) ok = generate(outDir, argv[i]) && ok;
    return ok ? 0 : 1;
}

// Text to pixels through FreeType: measures and renders UTF-8 text, with lines, wrapping and
// alignment, plain or emboldened. Sizes are pixels (points at content scale 1). A font name is
// a TTF among the assets, else a system font (DejaVu Sans stands in for every system font
// name); characters a font lacks come from a fallback font with Chinese glyphs. Measuring and
// rendering lay the text out alike, so a measured size is the size rendered. Singleton; it owns
// the FreeType faces and a glyph cache.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/Image.h"

namespace eng {

class FontRasterizer {
public:
    enum class HAlign { Left, Center, Right };
    enum class VAlign { Top, Center, Bottom };

    struct Style {
        std::string fontName;  // "res/fonts/font3.ttf", or a system name such as "Arial"
        float fontSize = 24;
        // Zero width: no wrapping, as wide as the longest line. Zero height: as high as the lines.
        Size dimensions;
        HAlign hAlign = HAlign::Left;
        VAlign vAlign = VAlign::Top;
        bool bold = false;      // glyphs emboldened by FreeType (wider strokes and advances)
        float lineHeight = 0;   // 0: the font's own line height at this size
    };
    struct Metrics {
        Size size;        // as measure() gives it
        int lines = 0;    // after wrapping; an empty text is one line
        float lineHeight = 0;
    };

    static FontRasterizer* getInstance();
    static void destroyInstance();

    // The size the text takes: the box of its lines, or the dimensions where they are set.
    Size measure(const std::string& utf8, const Style& style);
    // The same with the lines and their height; all zero when no font can be read.
    Metrics metrics(const std::string& utf8, const Style& style);
    // A new image (reference count 1, the caller releases it) of the text in `color` on
    // transparent pixels, of the measured size rounded up; null for a zero-sized result.
    Image* render(const std::string& utf8, const Style& style, const Color4B& color);

    // Texts rendered since the rasterizer started: a check that kept bitmaps are reused.
    size_t getRenderCount() const { return renderCount_; }

    // The file a font name resolves to (empty when not even the system font is installed).
    std::string resolveFont(const std::string& fontName) const;
    static const char* systemFontPath();
    // Where characters the chosen font lacks are looked up (a font with Chinese glyphs).
    static const char* fallbackFontPath();

private:
    FontRasterizer();
    ~FontRasterizer();

    struct Glyph {
        int width = 0, height = 0;
        int left = 0, top = 0;  // bitmap offset from the pen, top measured up from the baseline
        float advance = 0;
        std::vector<unsigned char> coverage;  // width × height, rows from the top
    };
    struct Face;
    struct GlyphKey {
        int pixelSize;
        bool bold;
        char32_t codepoint;
        bool operator<(const GlyphKey& o) const {
            if (pixelSize != o.pixelSize) return pixelSize < o.pixelSize;
            if (bold != o.bold) return bold < o.bold;
            return codepoint < o.codepoint;
        }
    };
    struct Line {
        std::vector<const Glyph*> glyphs;
        float width = 0;
    };
    struct Layout {
        std::vector<Line> lines;
        float lineHeight = 0;
        float ascender = 0;
        Size size;
    };

    Face* faceFor(const std::string& fontName);
    Face* fallbackFace();
    const Glyph* glyph(Face* face, const GlyphKey& key);
    bool layout(const std::string& utf8, const Style& style, Layout& out);

    void* library_ = nullptr;  // FT_Library
    size_t renderCount_ = 0;
    mutable int systemFontFound_ = -1;  // -1: not looked for yet
    std::map<std::string, std::unique_ptr<Face>> faces_;  // by resolved path
};

}  // namespace eng

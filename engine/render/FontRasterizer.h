// Text to pixels through FreeType: measures and renders UTF-8 text, with lines, wrapping and
// alignment. Sizes are pixels (points at content scale 1). A font name is a TTF among the
// assets, else a system font (DejaVu Sans stands in for every system font name); characters a
// font lacks come from a fallback font with Chinese glyphs. Singleton;
// it owns the FreeType faces and a glyph cache.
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
    };

    static FontRasterizer* getInstance();
    static void destroyInstance();

    // The size the text takes: the box of its lines, or the dimensions where they are set.
    Size measure(const std::string& utf8, const Style& style);
    // A new image (reference count 1, the caller releases it) of the text in `color` on
    // transparent pixels, of the measured size rounded up; null for a zero-sized result.
    Image* render(const std::string& utf8, const Style& style, const Color4B& color);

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
    const Glyph* glyph(Face* face, int pixelSize, char32_t codepoint);
    bool layout(const std::string& utf8, const Style& style, Layout& out);

    void* library_ = nullptr;  // FT_Library
    std::map<std::string, std::unique_ptr<Face>> faces_;  // by resolved path
};

}  // namespace eng

/*
 * Turns UTF-8 text into lines of glyphs and paints them into a bitmap. Measuring and rendering
 * both go through layout(), which picks a face for the font name, decodes the text, fetches a
 * glyph per character and breaks the lines. Faces are kept by resolved path, and glyphs inside the
 * face they were asked of, so a repeated character costs a map lookup. The laid-out lines hold
 * bare pointers into those maps, which stay valid because no entry is dropped before the
 * rasterizer is destroyed.
 */
#include "engine/render/FontRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/platform/FileUtils.h"

namespace eng {

namespace {

// Invalid bytes read as U+FFFD, so broken text still lays out.
std::vector<char32_t> decodeUtf8(const std::string& text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many continuation bytes follow: 110xxxxx one, 1110xxxx two,
        // 11110xxx three. Anything else above 0x7F, a stray continuation byte included, gives -1
        // and becomes one U+FFFD.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The shifted mask keeps the payload bits of the lead byte, and each continuation byte
        // adds six more. For E4 B8 AD, extra is 2 and the mask 0x0F: 4, then 0x138, then 0x4E2D.
        char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only the lead byte is skipped, so the byte that broke the sequence is decoded
            // afresh: E4 41 gives U+FFFD and then "A".
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

// Ignores case in `s` only, so the suffix has to be passed in lower case.
bool endsWith(const std::string& s, const char* suffix) {
    size_t n = std::char_traits<char>::length(suffix);
    return s.size() >= n && std::equal(s.end() - n, s.end(), suffix, [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

}  // namespace

// An open font with the glyphs asked of it, including those whose pixels came from the fallback
// font. currentSize is the size last set on the FreeType face, 0 before the first; whoever changes
// the size must update it, or glyphs get rendered at the wrong size.
struct FontRasterizer::Face {
    FT_Face face = nullptr;
    std::map<GlyphKey, Glyph> glyphs;
    int currentSize = 0;
};

// The constructor is private, so the object is made by a lambda in this member, which may call it.
FontRasterizer* FontRasterizer::getInstance() {
    return Singleton<FontRasterizer>::get([] { return new FontRasterizer(); });
}

void FontRasterizer::destroyInstance() { delete Singleton<FontRasterizer>::take(); }

const char* FontRasterizer::systemFontPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }

const char* FontRasterizer::fallbackFontPath() { return "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"; }

// When FreeType fails to start, library_ stays null. faceFor() then finds no face, so measuring
// gives zeros and render() gives null.
FontRasterizer::FontRasterizer() {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        log("FontRasterizer: FreeType cannot start; text will not be drawn");
    }
    library_ = library;
}

// The faces are closed before the library, because FT_Done_FreeType also frees the faces still
// open and would leave these pointers dangling.
FontRasterizer::~FontRasterizer() {
    for (auto& entry : faces_) {
        if (entry.second->face) FT_Done_Face(entry.second->face);
    }
    faces_.clear();
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

// Only names ending in .ttf or .otf are looked up as assets. Other names, and assets that are not
// found, resolve to the system font, or to an empty string when that is absent.
std::string FontRasterizer::resolveFont(const std::string& fontName) const {
    auto* files = FileUtils::getInstance();
    if (endsWith(fontName, ".ttf") || endsWith(fontName, ".otf")) {
        std::string path = files->fullPathForFilename(fontName);
        if (!path.empty()) return path;
    }
    // The installed system font does not come or go while the program runs: looked for once.
    if (systemFontFound_ < 0) systemFontFound_ = files->isFileExist(systemFontPath()) ? 1 : 0;
    return systemFontFound_ ? systemFontPath() : std::string();
}

// Opens a font the first time its path is asked for. The map holds each Face through a unique_ptr,
// so the returned pointer stays good while more fonts are added.
FontRasterizer::Face* FontRasterizer::faceFor(const std::string& fontName) {
    if (!library_) return nullptr;
    std::string path = resolveFont(fontName);
    if (path.empty()) {
        log("FontRasterizer: no font for \"%s\" and no system font at %s", fontName.c_str(), systemFontPath());
        return nullptr;
    }
    auto found = faces_.find(path);
    if (found != faces_.end()) return found->second.get();
    auto face = std::make_unique<Face>();
    if (FT_New_Face(static_cast<FT_Library>(library_), path.c_str(), 0, &face->face) != 0) {
        log("FontRasterizer: \"%s\" is not a readable font", path.c_str());
        face->face = nullptr;
    }
    Face* result = face.get();
    faces_[path] = std::move(face);
    // Comparing with the system path ends the recursion: an unreadable system font gives null
    // instead of calling this again for itself.
    if (!result->face && path != systemFontPath() && FileUtils::getInstance()->isFileExist(systemFontPath())) {
        return faceFor(systemFontPath());  // a broken asset font still shows its text
    }
    return result->face ? result : nullptr;
}

// A fallback font that is absent or unreadable is stored as an entry with a null face, so the file
// is tried and the failure logged just once.
FontRasterizer::Face* FontRasterizer::fallbackFace() {
    if (!library_) return nullptr;
    auto found = faces_.find(fallbackFontPath());
    if (found != faces_.end()) return found->second->face ? found->second.get() : nullptr;
    auto face = std::make_unique<Face>();
    if (!FileUtils::getInstance()->isFileExist(fallbackFontPath()) ||
        FT_New_Face(static_cast<FT_Library>(library_), fallbackFontPath(), 0, &face->face) != 0) {
        log("FontRasterizer: no fallback font at %s; characters the font lacks draw as boxes", fallbackFontPath());
        face->face = nullptr;
    }
    Face* result = face.get();
    faces_[fallbackFontPath()] = std::move(face);
    return result->face ? result : nullptr;
}

// Returns the cached glyph or renders it now. FreeType reuses one slot per face for each load, so
// the bitmap and its measures are copied out before returning.
const FontRasterizer::Glyph* FontRasterizer::glyph(Face* face, const GlyphKey& key) {
    const int pixelSize = key.pixelSize;
    const char32_t codepoint = key.codepoint;
    auto found = face->glyphs.find(key);
    if (found != face->glyphs.end()) return &found->second;
    // The entry exists before anything is loaded. If loading fails, the glyph stays cached with no
    // pixels and no advance, and is not tried again.
    Glyph& g = face->glyphs[key];
    // Characters the font lacks (Chinese in the Latin system font) come from the fallback font.
    Face* source = face;
    // Index 0 means the font has no such character. If the fallback lacks it too, the source
    // remains the chosen font, which draws its own missing-character glyph.
    if (FT_Get_Char_Index(face->face, codepoint) == 0) {
        Face* fallback = fallbackFace();
        if (fallback && fallback != face && FT_Get_Char_Index(fallback->face, codepoint) != 0) source = fallback;
    }
    if (source->currentSize != pixelSize) {
        FT_Set_Pixel_Sizes(source->face, 0, pixelSize);
        source->currentSize = pixelSize;
    }
    FT_GlyphSlot slot = source->face->glyph;
    if (!key.bold) {
        if (FT_Load_Char(source->face, codepoint, FT_LOAD_RENDER) != 0) return &g;
    } else {
        // Bold from the outline: FreeType widens the strokes and the advance, then renders.
        if (FT_Load_Char(source->face, codepoint, FT_LOAD_NO_BITMAP) != 0) return &g;
        FT_GlyphSlot_Embolden(slot);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return &g;
    }
    g.width = static_cast<int>(slot->bitmap.width);
    g.height = static_cast<int>(slot->bitmap.rows);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    // FreeType gives advances in 1/64 pixel, so 832 means 13 pixels.
    g.advance = slot->advance.x / 64.0f;
    g.coverage.resize(static_cast<size_t>(g.width) * g.height);
    // Copied row by row, because the bitmap's pitch may be larger than its width while coverage is
    // packed tight.
    for (int y = 0; y < g.height; ++y) {
        const unsigned char* src = slot->bitmap.buffer + y * slot->bitmap.pitch;
        std::copy(src, src + g.width, g.coverage.begin() + static_cast<size_t>(y) * g.width);
    }
    return &g;
}

// Fills `out` with lines, line height, ascender and box size; false when there is no usable face.
// The face's size is set before its metrics are read, as they belong to the size in force.
bool FontRasterizer::layout(const std::string& utf8, const Style& style, Layout& out) {
    Face* face = faceFor(style.fontName);
    // Rounded to whole pixels and at least 1, so a size of 0.4 still gives a usable face.
    int pixelSize = std::max(1, static_cast<int>(std::lround(style.fontSize)));
    if (!face) return false;
    if (face->currentSize != pixelSize) {
        FT_Set_Pixel_Sizes(face->face, 0, pixelSize);
        face->currentSize = pixelSize;
    }
    out.lineHeight = style.lineHeight > 0 ? style.lineHeight : face->face->size->metrics.height / 64.0f;
    out.ascender = face->face->size->metrics.ascender / 64.0f;
    const float maxWidth = style.dimensions.width;

    const std::vector<char32_t> codepoints = decodeUtf8(utf8);
    out.lines.assign(1, Line());
    out.lines.back().glyphs.reserve(codepoints.size());
    size_t lastSpace = 0;  // glyph index after the last space of the current line, 0 = none
    for (char32_t cp : codepoints) {
        if (cp == '\n') {
            out.lines.emplace_back();
            lastSpace = 0;
            continue;
        }
        const Glyph* g = glyph(face, GlyphKey{pixelSize, style.bold, cp});
        Line& line = out.lines.back();
        // A space never starts a wrapped line; it may hang past the limit instead. A glyph wider
        // than the limit stays on a line that is empty, which avoids a blank line before it.
        if (maxWidth > 0 && line.width + g->advance > maxWidth && !line.glyphs.empty() && cp != ' ') {
            // Break after the last space of the line when there is one, else before this glyph.
            Line next;
            // With a limit of 50 and glyphs 10 wide, "ab cdef" overflows at "e" with lastSpace 3:
            // "ab " stays at width 30 and "cd" moves down at width 20, where "e" joins it. If the
            // space is the last glyph, nothing moves.
            if (lastSpace > 0 && lastSpace < line.glyphs.size()) {
                next.glyphs.assign(line.glyphs.begin() + lastSpace, line.glyphs.end());
                line.glyphs.resize(lastSpace);
                line.width = 0;
                for (const Glyph* kept : line.glyphs) line.width += kept->advance;
                for (const Glyph* moved : next.glyphs) next.width += moved->advance;
            }
            out.lines.push_back(std::move(next));
            lastSpace = 0;
        }
        // Fetched again because adding a line may reallocate the vector and leave `line` dangling.
        Line& current = out.lines.back();
        current.glyphs.push_back(g);
        current.width += g->advance;
        if (cp == ' ') lastSpace = current.glyphs.size();
    }
    float widest = 0;
    for (const Line& line : out.lines) widest = std::max(widest, line.width);
    out.size.width = maxWidth > 0 ? maxWidth : std::ceil(widest);
    float textHeight = out.lineHeight * out.lines.size();
    out.size.height = style.dimensions.height > 0 ? style.dimensions.height : std::ceil(textHeight);
    // Empty text still has one line, but without a set width it takes no room: width 0 and only
    // the height asked for.
    if (utf8.empty() && style.dimensions.width <= 0) out.size = Size(0, style.dimensions.height);
    return true;
}

Size FontRasterizer::measure(const std::string& utf8, const Style& style) {
    return metrics(utf8, style).size;
}

FontRasterizer::Metrics FontRasterizer::metrics(const std::string& utf8, const Style& style) {
    Layout l;
    Metrics m;
    if (!layout(utf8, style, l)) return m;
    m.size = l.size;
    m.lines = static_cast<int>(l.lines.size());
    m.lineHeight = l.lineHeight;
    return m;
}

// Lays the text out, then places each line by the alignments and writes glyph coverage into the
// alpha channel alone.
Image* FontRasterizer::render(const std::string& utf8, const Style& style, const Color4B& color) {
    Layout l;
    if (!layout(utf8, style, l)) return nullptr;
    ++renderCount_;
    int width = static_cast<int>(std::ceil(l.size.width));
    int height = static_cast<int>(std::ceil(l.size.height));
    if (width <= 0 || height <= 0) return nullptr;
    auto* image = new Image();
    // Every pixel has the text colour from the start at alpha 0, so glyph edges, which are partly
    // transparent, blend without a dark rim.
    image->initWithSize(width, height, Color4B(color.r, color.g, color.b, 0));

    float textHeight = l.lineHeight * l.lines.size();
    float top = 0;
    // With height 100 and two lines of 30, centring gives (100 - 60) / 2 = 20. Text taller than
    // the box gives a negative top, and the row test below cuts off what lies outside.
    if (style.vAlign == VAlign::Center) top = (height - textHeight) / 2;
    if (style.vAlign == VAlign::Bottom) top = height - textHeight;
    for (size_t i = 0; i < l.lines.size(); ++i) {
        const Line& line = l.lines[i];
        float pen = 0;
        if (style.hAlign == HAlign::Center) pen = (width - line.width) / 2;
        if (style.hAlign == HAlign::Right) pen = width - line.width;
        int baseline = static_cast<int>(std::lround(top + l.ascender + l.lineHeight * i));
        for (const Glyph* g : line.glyphs) {
            // The pen stays fractional and is rounded per glyph, so rounding errors do not add up
            // along the line.
            int x0 = static_cast<int>(std::lround(pen)) + g->left;
            int y0 = baseline - g->top;
            for (int y = 0; y < g->height; ++y) {
                int ty = y0 + y;
                if (ty < 0 || ty >= height) continue;
                unsigned char* row = image->row(ty);
                for (int x = 0; x < g->width; ++x) {
                    int tx = x0 + x;
                    if (tx < 0 || tx >= width) continue;
                    unsigned cover = g->coverage[static_cast<size_t>(y) * g->width + x];
                    unsigned alpha = cover * color.a / 255;
                    unsigned char& a = row[tx * 4 + 3];
                    // The larger alpha wins where glyph boxes overlap, so the empty corner of one
                    // glyph does not erase its neighbour.
                    a = static_cast<unsigned char>(std::max<unsigned>(a, alpha));
                }
            }
            pen += g->advance;
        }
    }
    return image;
}

}  // namespace eng

/*
 * Measures and draws text, either as a bitmap from the font rasterizer or, for character maps, as
 * cells cut from a texture. Setters that affect the size call updateContent(), which measures at
 * once so that layout can rely on the content size; the pixels are made only in draw(), through
 * bitmap(), which keeps the last result until the text or style changes. Both paths take their
 * settings from style(), so measured and drawn text agree. Colours are applied while drawing and
 * need no new bitmap.
 */
#include "engine/nodes/Label.h"

#include <algorithm>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace eng {

namespace {

// Code points of UTF-8 text; a broken byte counts as one character.
std::vector<uint32_t> codePoints(const std::string& text) {
    std::vector<uint32_t> points;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the length, and the mask 0x7F >> length keeps its
        // payload. For C3 A9 the length is 2: C3 & 1F = 3, A9 & 3F = 29 hex, and (3 << 6) | 29 hex
        // = E9. A byte that can't lead a sequence counts as length 1.
        int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A sequence cut off by the end of the text is taken as a single byte, so the loop below
        // can't read past the end.
        if (i + length > text.size()) length = 1;
        uint32_t point = length == 1 ? c : (c & (0x7F >> length));
        for (int k = 1; k < length; ++k) point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        points.push_back(point);
        i += length;
    }
    return points;
}

// Decides whether the kept bitmap can be used again. A style field that changes the pixels must be
// compared here, or the label goes on showing the old bitmap.
bool sameStyle(const FontRasterizer::Style& a, const FontRasterizer::Style& b) {
    return a.fontName == b.fontName && a.fontSize == b.fontSize && a.dimensions == b.dimensions &&
           a.hAlign == b.hAlign && a.vAlign == b.vAlign && a.bold == b.bold && a.lineHeight == b.lineHeight;
}

}  // namespace

Label* Label::create() {
    return createAutoreleased<Label>();
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    Label* label = create();
    if (!label) return nullptr;
    label->fontType_ = FontType::SYSTEM;
    label->fontName_ = font;
    label->fontSize_ = fontSize;
    label->dimensions_ = dimensions;
    label->hAlignment_ = hAlignment;
    label->vAlignment_ = vAlignment;
    // Comes last: setString() measures, and it needs the font, size and box set above.
    label->setString(text);
    return label;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    Label* label = createWithSystemFont(text, fontFile, fontSize, dimensions, hAlignment, vAlignment);
    // Switches the finished system-font label to the file, or leaves it with the system font if
    // the file isn't found.
    if (label) label->setFontFile(fontFile);
    return label;
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text) {
    // Names are looked up as every asset is (search paths, then the roots).
    if (FileUtils::getInstance()->fullPathForFilename(fntFile).empty()) {
        log("Label: no bitmap font \"%s\"", fntFile.c_str());
        return nullptr;
    }
    Label* label = create();
    if (!label) return nullptr;
    label->fontType_ = FontType::BMFONT;
    label->fontName_ = fntFile;
    // The .fnt file is only looked up here, not read: style() draws such a label in Arial, at this
    // size.
    label->fontSize_ = 24;
    label->setString(text);
    return label;
}

Label* Label::createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap) {
    if (FileUtils::getInstance()->fullPathForFilename(charMapFile).empty()) {
        log("Label: no character map \"%s\"", charMapFile.c_str());
        return nullptr;
    }
    Label* label = create();
    if (!label) return nullptr;
    label->fontType_ = FontType::CHARMAP;
    label->fontName_ = charMapFile;
    label->itemWidth_ = itemWidth;
    label->itemHeight_ = itemHeight;
    label->startChar_ = startCharMap;
    label->fontSize_ = static_cast<float>(itemHeight);
    // The text is still empty, so the width is 0 and the height one cell until setString() is
    // called.
    label->updateContent();
    return label;
}

Label::~Label() {
    if (bitmap_) bitmap_->release();
}

bool Label::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setCascadeOpacityEnabled(true);
    updateContent();
    return true;
}

void Label::setString(const std::string& text) {
    text_ = text;
    updateContent();
}

// Counts code points, not bytes, so a two-byte character adds one.
int Label::getStringLength() const {
    return static_cast<int>(codePoints(text_).size());
}

int Label::getStringNumLines() const {
    return lineCount_;
}

void Label::setSystemFontName(const std::string& font) {
    fontType_ = FontType::SYSTEM;
    fontName_ = font;
    updateContent();
}

void Label::setSystemFontSize(float size) {
    fontSize_ = size;
    updateContent();
}

void Label::setFontFile(const std::string& fontFile) {
    // Found as every asset is (roots and search paths), not only as a path of its own.
    if (FileUtils::getInstance()->fullPathForFilename(fontFile).empty()) {
        log("Label: no font file \"%s\": drawn with the system font", fontFile.c_str());
        fontType_ = FontType::SYSTEM;
        fontName_ = fontFile;
        updateContent();
        return;
    }
    fontType_ = FontType::TTF;
    fontName_ = fontFile;
    updateContent();
}

void Label::enableOutline(const Color4B& color, int size) {
    outlineColor_ = color;
    // Zero stands for no outline, as disableEffect() sets it, so enabling with a size of zero or
    // less uses 1.
    outlineSize_ = size > 0 ? size : 1;
    updateContent();
}

// The shadow doesn't count towards the content size, so nothing is measured again here.
void Label::enableShadow(const Color4B& color, const Size& offset, int) {
    shadowEnabled_ = true;
    shadowColor_ = color;
    shadowOffset_ = offset;
}

void Label::enableGlow(const Color4B& color) {
    glowEnabled_ = true;
    glowColor_ = color;
}

void Label::enableBold() {
    bold_ = true;
    updateContent();
}

void Label::disableEffect() {
    outlineSize_ = 0;
    shadowEnabled_ = false;
    glowEnabled_ = false;
    bold_ = false;
    updateContent();
}

// Nothing is measured here, but the alignment is part of style(), so the next draw() finds a
// changed style and renders the bitmap anew.
void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
}

void Label::setDimensions(float width, float height) {
    // Zero means no fixed size on that axis: the label then follows its text. Negative values are
    // treated the same way.
    dimensions_ = Size(std::max(0.0f, width), std::max(0.0f, height));
    updateContent();
}

void Label::setLineHeight(float height) {
    lineHeight_ = std::max(0.0f, height);
    updateContent();
}

float Label::getLineHeight() const {
    // Without a height of its own the label reports the font's, as found by the last
    // updateContent().
    return lineHeight_ > 0 ? lineHeight_ : fontLineHeight_;
}

float Label::measureWidth(const std::string& text, float fontSize) {
    FontRasterizer::Style style;
    style.fontName = "Arial";
    style.fontSize = fontSize;
    return FontRasterizer::getInstance()->measure(text, style).width;
}

FontRasterizer::Style Label::style() const {
    FontRasterizer::Style style;
    style.fontName = fontType_ == FontType::BMFONT ? std::string("Arial") : fontName_;
    style.fontSize = fontSize_;
    style.dimensions = dimensions_;
    // The enums are converted by value, so the two declarations must list their alignments in the
    // same order.
    style.hAlign = static_cast<FontRasterizer::HAlign>(hAlignment_);
    style.vAlign = static_cast<FontRasterizer::VAlign>(vAlignment_);
    style.bold = bold_;
    style.lineHeight = lineHeight_;
    return style;
}

void Label::updateContent() {
    if (fontType_ == FontType::CHARMAP) {
        lineCount_ = 1;
        // One cell per character in a single row: 5 characters in cells 12 wide make a label 60
        // wide.
        setContentSize(Size(static_cast<float>(getStringLength() * itemWidth_), static_cast<float>(itemHeight_)));
        return;
    }
    // The size the text is drawn at; the outline is drawn around it, so it grows the label.
    FontRasterizer::Metrics m = FontRasterizer::getInstance()->metrics(text_, style());
    lineCount_ = std::max(1, m.lines);
    fontLineHeight_ = m.lineHeight;
    const float outline = m.size.width > 0 ? 2.0f * outlineSize_ : 0;  // an empty text has no outline
    // Each axis is settled on its own, and a fixed dimension takes no outline margin. A text of
    // 100 x 30 with an outline of 2 makes a label of 104 x 34; with a fixed width of 80 it is 80 x
    // 34.
    float width = dimensions_.width > 0 ? dimensions_.width : m.size.width + outline;
    float height = dimensions_.height > 0 ? dimensions_.height : m.size.height + outline;
    setContentSize(Size(width, height));
}

// The label owns the bitmap, and the pointer is good only until the next change of text or style
// is rendered. bitmapRendered_ is needed because null is also a valid result, for an empty text.
// Rendering in white lets draw() tint the same pixels for shadow, outline and text.
const Image* Label::bitmap() {
    FontRasterizer::Style now = style();
    if (bitmapRendered_ && bitmapText_ == text_ && sameStyle(bitmapStyle_, now)) return bitmap_;
    if (bitmap_) bitmap_->release();
    bitmap_ = text_.empty() ? nullptr : FontRasterizer::getInstance()->render(text_, now, Color4B::WHITE);
    bitmapRendered_ = true;
    bitmapText_ = text_;
    bitmapStyle_ = now;
    return bitmap_;
}

namespace {

// The first colour runs from 0 to 1, the second from 0 to 255: a red of 1.0 times 128 gives about
// 0.5.
Color4F times(const Color4F& a, const Color4B& b) {
    return Color4F(a.r * b.r / 255.0f, a.g * b.g / 255.0f, a.b * b.b / 255.0f, a.a * b.a / 255.0f);
}

void drawCharMap(const Label& label, Renderer& renderer, const AffineTransform& nodeToCanvas, const Color4F& tint) {
    Texture2D* texture = TextureCache::getInstance()->addImage(label.getFontName());
    int w = label.getItemWidth(), h = label.getItemHeight();
    if (!texture || !texture->getImage() || w <= 0 || h <= 0) return;
    // At least one cell per row, since a texture narrower than a cell would give 0 and the index
    // is divided by this.
    int perRow = std::max(1, texture->getPixelsWide() / w);
    float x = 0;
    for (unsigned char c : label.getString()) {
        int index = int(c) - label.getStartChar();
        if (index >= 0) {
            // Cells are numbered row by row from the start character. With 4 per row and cells 16
            // wide, index 5 is column 1 of row 1, so its cell starts at x = 16, y = h.
            Rect cell(float(index % perRow * w), float(index / perRow * h), float(w), float(h));
            renderer.getCanvas().drawImage(nodeToCanvas, Rect(x, 0, float(w), float(h)), *texture->getImage(), cell,
                                           false, tint);
        }
        // Characters before the start character draw nothing but still take up a cell.
        x += w;
    }
}

}  // namespace

void Label::draw(Renderer& renderer, const AffineTransform& nodeToCanvas) {
    Color4F tint = Renderer::tintOf(this);
    int h = static_cast<int>(hAlignment_);
    int v = static_cast<int>(vAlignment_);
    if (fontType_ == FontType::CHARMAP) {
        drawCharMap(*this, renderer, nodeToCanvas, tint);
        return;
    }
    const Image* text = bitmap();
    if (!text) return;
    Rect local(Vec2::ZERO, getContentSize());
    // Without a box the text's own size is centred in the label (inside the outline's margin),
    // so it stays where the label's anchor puts it.
    const float w = static_cast<float>(text->getWidth()), ht = static_cast<float>(text->getHeight());
    // In a label 104 wide with a bitmap of 100, the middle is 52 and the text starts at 52 - 50 =
    // 2, the outline's margin. An axis with a fixed dimension keeps the whole box, and the
    // alignment passed to drawText() applies there.
    if (dimensions_.width <= 0) local = Rect(local.getMidX() - w / 2, local.origin.y, w, local.size.height);
    if (dimensions_.height <= 0) local = Rect(local.origin.x, local.getMidY() - ht / 2, local.size.width, ht);
    // Order matters: the shadow goes down first, the outline over it and the text last, so that
    // neither covers the letters.
    if (shadowEnabled_) {
        renderer.drawText(nodeToCanvas * AffineTransform::translation(shadowOffset_.width, shadowOffset_.height), *text,
                          h, v, local, times(tint, shadowColor_));
    }
    if (isOutlineEnabled()) {
        float d = static_cast<float>(outlineSize_);
        // The outline is the same bitmap drawn four times, moved left, right, down and up by its
        // size; the text then covers the middle.
        for (Vec2 o : {Vec2(-d, 0), Vec2(d, 0), Vec2(0, -d), Vec2(0, d)}) {
            renderer.drawText(nodeToCanvas * AffineTransform::translation(o.x, o.y), *text, h, v, local,
                              times(tint, outlineColor_));
        }
    }
    renderer.drawText(nodeToCanvas, *text, h, v, local, times(tint, textColor_));
}

}  // namespace eng

#include "engine/nodes/Label.h"

#include <algorithm>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/FontRasterizer.h"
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
        int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        if (i + length > text.size()) length = 1;
        uint32_t point = length == 1 ? c : (c & (0x7F >> length));
        for (int k = 1; k < length; ++k) point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        points.push_back(point);
        i += length;
    }
    return points;
}

float glyphWidth(uint32_t point, float fontSize) {
    return point < 0x1100 ? fontSize * 0.5f : fontSize;
}

// Widths of the lines `text` breaks into at `maxWidth` (0: only at new lines).
std::vector<float> lineWidths(const std::string& text, float fontSize, float maxWidth) {
    std::vector<float> widths{0};
    for (uint32_t point : codePoints(text)) {
        if (point == '\n') {
            widths.push_back(0);
            continue;
        }
        float w = glyphWidth(point, fontSize);
        if (maxWidth > 0 && widths.back() > 0 && widths.back() + w > maxWidth) widths.push_back(0);
        widths.back() += w;
    }
    return widths;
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
    label->setString(text);
    return label;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    Label* label = createWithSystemFont(text, fontFile, fontSize, dimensions, hAlignment, vAlignment);
    if (label) label->setFontFile(fontFile);
    return label;
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text) {
    if (!FileUtils::getInstance()->isFileExist(fntFile)) {
        log("Label: no bitmap font \"%s\"", fntFile.c_str());
        return nullptr;
    }
    Label* label = create();
    if (!label) return nullptr;
    label->fontType_ = FontType::BMFONT;
    label->fontName_ = fntFile;
    label->fontSize_ = 24;
    label->setString(text);
    return label;
}

Label* Label::createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap) {
    if (!FileUtils::getInstance()->isFileExist(charMapFile)) {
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
    label->updateContent();
    return label;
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
    if (!FileUtils::getInstance()->isFileExist(fontFile)) {
        log("Label: no font file \"%s\": drawn with the system font", fontFile.c_str());
        fontType_ = FontType::SYSTEM;
        fontName_ = fontFile;
        return;
    }
    fontType_ = FontType::TTF;
    fontName_ = fontFile;
    updateContent();
}

void Label::enableOutline(const Color4B& color, int size) {
    outlineColor_ = color;
    outlineSize_ = size > 0 ? size : 1;
}

void Label::enableShadow(const Color4B& color, const Size& offset, int) {
    shadowEnabled_ = true;
    shadowColor_ = color;
    shadowOffset_ = offset;
}

void Label::enableGlow(const Color4B& color) {
    glowEnabled_ = true;
    glowColor_ = color;
}

void Label::disableEffect() {
    outlineSize_ = 0;
    shadowEnabled_ = false;
    glowEnabled_ = false;
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
}

void Label::setDimensions(float width, float height) {
    dimensions_ = Size(std::max(0.0f, width), std::max(0.0f, height));
    updateContent();
}

void Label::setLineHeight(float height) {
    lineHeight_ = std::max(0.0f, height);
    updateContent();
}

float Label::getLineHeight() const {
    return lineHeight_ > 0 ? lineHeight_ : fontSize_ * 1.25f;
}

float Label::measureWidth(const std::string& text, float fontSize) {
    std::vector<float> widths = lineWidths(text, fontSize, 0);
    return *std::max_element(widths.begin(), widths.end());
}

void Label::updateContent() {
    if (fontType_ == FontType::CHARMAP) {
        lineCount_ = 1;
        setContentSize(Size(static_cast<float>(getStringLength() * itemWidth_), static_cast<float>(itemHeight_)));
        return;
    }
    std::vector<float> widths = lineWidths(text_, fontSize_, dimensions_.width);
    lineCount_ = static_cast<int>(widths.size());
    float width = dimensions_.width > 0 ? dimensions_.width : *std::max_element(widths.begin(), widths.end());
    float height = dimensions_.height > 0 ? dimensions_.height : lineCount_ * getLineHeight();
    setContentSize(Size(width, height));
}

namespace {

Color4F times(const Color4F& a, const Color4B& b) {
    return Color4F(a.r * b.r / 255.0f, a.g * b.g / 255.0f, a.b * b.b / 255.0f, a.a * b.a / 255.0f);
}

void drawCharMap(const Label& label, Renderer& renderer, const AffineTransform& nodeToCanvas, const Color4F& tint) {
    Texture2D* texture = TextureCache::getInstance()->addImage(label.getFontName());
    int w = label.getItemWidth(), h = label.getItemHeight();
    if (!texture || !texture->getImage() || w <= 0 || h <= 0) return;
    int perRow = std::max(1, texture->getPixelsWide() / w);
    float x = 0;
    for (unsigned char c : label.getString()) {
        int index = int(c) - label.getStartChar();
        if (index >= 0) {
            Rect cell(float(index % perRow * w), float(index / perRow * h), float(w), float(h));
            renderer.getCanvas().drawImage(nodeToCanvas, Rect(x, 0, float(w), float(h)), *texture->getImage(), cell,
                                           false, tint);
        }
        x += w;
    }
}

}  // namespace

void Label::draw(Renderer& renderer, const AffineTransform& nodeToCanvas) {
    Rect local(Vec2::ZERO, getContentSize());
    Color4F tint = Renderer::tintOf(this);
    int h = static_cast<int>(hAlignment_);
    int v = static_cast<int>(vAlignment_);
    if (fontType_ == FontType::CHARMAP) {
        drawCharMap(*this, renderer, nodeToCanvas, tint);
        return;
    }
    std::string font = fontType_ == FontType::BMFONT ? std::string("Arial") : fontName_;
    Size box = dimensions_;
    if (box.width <= 0 || box.height <= 0) {
        // Without a box the label's size is its text's: the font's own measure is centred on
        // it, so the text stays where the label's anchor puts it.
        FontRasterizer::Style style;
        style.fontName = font;
        style.fontSize = fontSize_;
        style.dimensions = box;
        Size measured = FontRasterizer::getInstance()->measure(text_, style);
        if (box.width <= 0) local = Rect(local.getMidX() - measured.width / 2, local.origin.y, measured.width, local.size.height);
        if (box.height <= 0) local = Rect(local.origin.x, local.getMidY() - measured.height / 2, local.size.width, measured.height);
    }
    if (shadowEnabled_) {
        renderer.drawText(nodeToCanvas * AffineTransform::translation(shadowOffset_.width, shadowOffset_.height), text_,
                          font, fontSize_, box, h, v, local, times(tint, shadowColor_));
    }
    if (isOutlineEnabled()) {
        float d = static_cast<float>(outlineSize_);
        for (Vec2 o : {Vec2(-d, 0), Vec2(d, 0), Vec2(0, -d), Vec2(0, d)}) {
            renderer.drawText(nodeToCanvas * AffineTransform::translation(o.x, o.y), text_, font, fontSize_, box, h, v,
                              local, times(tint, outlineColor_));
        }
    }
    renderer.drawText(nodeToCanvas, text_, font, fontSize_, box, h, v, local, times(tint, textColor_));
}

}  // namespace eng

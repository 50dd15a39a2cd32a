// Text on screen: a system font by name or a TTF file from the assets, a size in points,
// colour, outline, shadow and bold, alignment and an optional box. Text is measured and drawn
// through FreeType (FontRasterizer) with the same font, size and bold, so the content size is
// the drawn text's: its lines' box, grown by the outline on every side, or the box where one
// is set. The rasterised bitmap is kept until something that changes it changes (text, font,
// size, bold, box, alignment, line height); colours tint it as it is drawn.
#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/render/FontRasterizer.h"
#include "engine/scene/Node.h"

namespace eng {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Node {
public:
    enum class FontType { SYSTEM, TTF, BMFONT, CHARMAP };

    static Label* create();
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    // A missing font file falls back to the system font (and logs).
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    // Bitmap-font and character-map text: null when the font file is missing.
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text);
    static Label* createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                    int startCharMap);
    bool init() override;

    virtual void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Characters (UTF-8 code points).
    int getStringLength() const;
    int getStringNumLines() const;

    FontType getFontType() const { return fontType_; }
    // The system font name, or the TTF / bitmap-font / character-map file as given.
    const std::string& getFontName() const { return fontName_; }
    void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return fontName_; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return fontSize_; }
    void setFontFile(const std::string& fontFile);
    float getFontSize() const { return fontSize_; }
    void setFontSize(float size) { setSystemFontSize(size); }
    // Character-map cell size and first character.
    int getItemWidth() const { return itemWidth_; }
    int getItemHeight() const { return itemHeight_; }
    int getStartChar() const { return startChar_; }

    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }
    void enableOutline(const Color4B& color, int size = -1);
    bool isOutlineEnabled() const { return outlineSize_ > 0; }
    const Color4B& getOutlineColor() const { return outlineColor_; }
    int getOutlineSize() const { return outlineSize_; }
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 255), const Size& offset = Size(2, -2), int blur = 0);
    bool isShadowEnabled() const { return shadowEnabled_; }
    const Color4B& getShadowColor() const { return shadowColor_; }
    const Size& getShadowOffset() const { return shadowOffset_; }
    void enableGlow(const Color4B& color);
    // Glyphs emboldened by FreeType: wider strokes, and wider text by as much.
    void enableBold();
    bool isBold() const { return bold_; }
    // Outline, shadow, glow and bold off.
    void disableEffect();

    void setAlignment(TextHAlignment hAlignment) { hAlignment_ = hAlignment; }
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment hAlignment) { hAlignment_ = hAlignment; }
    void setVerticalAlignment(TextVAlignment vAlignment) { vAlignment_ = vAlignment; }
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }
    // A box for the text: a width wraps lines; 0 means no limit in that direction.
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return dimensions_; }
    void setWidth(float width) { setDimensions(width, dimensions_.height); }
    void setMaxLineWidth(float width) { setDimensions(width, dimensions_.height); }
    void setLineHeight(float height);
    float getLineHeight() const;

    // Through FreeType: shadow, then outline, then the text; character maps from their image.
    void draw(Renderer& renderer, const AffineTransform& nodeToCanvas) override;

    // The width of `text` at `fontSize` points in the system font, widest line.
    static float measureWidth(const std::string& text, float fontSize);

protected:
    friend class Creator;
    Label() = default;
    ~Label() override;

private:
    void updateContent();
    FontRasterizer::Style style() const;
    // The text in white coverage, rendered again only when its style or text changed; null
    // for an empty text or when no font can be read.
    const Image* bitmap();

    std::string text_;
    FontType fontType_ = FontType::SYSTEM;
    std::string fontName_ = "Arial";
    float fontSize_ = 12;
    int itemWidth_ = 0, itemHeight_ = 0, startChar_ = 0;
    Color4B textColor_ = Color4B::WHITE;
    Color4B outlineColor_ = Color4B::BLACK;
    int outlineSize_ = 0;
    bool shadowEnabled_ = false;
    Color4B shadowColor_ = Color4B::BLACK;
    Size shadowOffset_;
    bool glowEnabled_ = false;
    Color4B glowColor_;
    TextHAlignment hAlignment_ = TextHAlignment::LEFT;
    TextVAlignment vAlignment_ = TextVAlignment::TOP;
    Size dimensions_;
    float lineHeight_ = 0;  // 0: the font's own
    int lineCount_ = 1;
    float fontLineHeight_ = 0;  // the font's, from the last measure
    bool bold_ = false;
    Image* bitmap_ = nullptr;  // owned: one reference
    bool bitmapRendered_ = false;
    std::string bitmapText_;
    FontRasterizer::Style bitmapStyle_;
};

}  // namespace eng

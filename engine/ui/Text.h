// Text widgets: Text (a system font or a TTF file, size, colour, outline, shadow, alignment,
// an optional text area), TextAtlas (digits from a character-map image), TextBMFont (a bitmap
// font) and TextField (an editable line: place-holder, length limit, password dots, typing
// through insertText/deleteBackward while attached). Sizes follow the text unless a text area
// is set. The text is drawn by a Label child.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Color.h"
#include "engine/nodes/Label.h"
#include "engine/ui/Widget.h"

namespace eng::ui {

class Text : public Widget {
public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const;
    int getStringLength() const;
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    // A TTF file when it exists among the assets, else a system font name.
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return fontName_; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const;
    void enableOutline(const Color4B& color, int size = 1);
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 255), const Size& offset = Size(2, -2), int blur = 0);
    void disableEffect();
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const;
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const;
    // A fixed box the text wraps in; the widget takes its size.
    void setTextAreaSize(const Size& size);
    Size getTextAreaSize() const;
    Label* getLabel() const { return label_; }
    Node* getVirtualRenderer() override { return label_; }
    Size getVirtualRendererSize() const override;

protected:
    friend class eng::Creator;
    Text() = default;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void onSizeChanged() override;
    Size getContentNaturalSize() const override;
    void refresh();

    Label* label_ = nullptr;  // non-owning: a protected child
    std::string fontName_ = "Arial";
    float fontSize_ = 10;
};

class TextAtlas : public Widget {
public:
    static TextAtlas* create();
    // A missing character map keeps the text and size but draws nothing (and logs).
    static TextAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                             const std::string& startCharMap);
    bool init() override;
    void setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startCharMap);
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    const std::string& getCharMapFile() const { return charMapFile_; }
    int getItemWidth() const { return itemWidth_; }
    int getItemHeight() const { return itemHeight_; }
    Label* getLabel() const { return label_; }
    Node* getVirtualRenderer() override { return label_ ? static_cast<Node*>(label_) : this; }

protected:
    friend class eng::Creator;
    TextAtlas() = default;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    Size getContentNaturalSize() const override;

private:
    void rebuild();
    Label* label_ = nullptr;  // non-owning: a protected child, null without a character map
    std::string text_, charMapFile_, startChar_;
    int itemWidth_ = 0, itemHeight_ = 0;
};

class TextBMFont : public Widget {
public:
    static TextBMFont* create();
    // A missing font file keeps the text but draws nothing (and logs).
    static TextBMFont* create(const std::string& text, const std::string& fntFile);
    bool init() override;
    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return fntFile_; }
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    Label* getLabel() const { return label_; }
    Node* getVirtualRenderer() override { return label_ ? static_cast<Node*>(label_) : this; }

protected:
    friend class eng::Creator;
    TextBMFont() = default;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    Size getContentNaturalSize() const override;

private:
    Label* label_ = nullptr;  // non-owning: a protected child, null without a font
    std::string text_, fntFile_;
};

class TextField : public Widget {
public:
    enum class EventType { ATTACH_WITH_IME, DETACH_WITH_IME, INSERT_TEXT, DELETE_BACKWARD };
    using ccTextFieldCallback = std::function<void(Ref*, EventType)>;

    static TextField* create();
    static TextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setPlaceHolderColor(const Color4B& color) { placeholderColor_ = color; refresh(); }
    const Color4B& getPlaceHolderColor() const { return placeholderColor_; }
    void setTextColor(const Color4B& color) { textColor_ = color; refresh(); }
    const Color4B& getTextColor() const { return textColor_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return fontName_; }
    // Characters (code points); 0 or disabled means no limit.
    void setMaxLengthEnabled(bool enabled) { maxLengthEnabled_ = enabled; }
    bool isMaxLengthEnabled() const { return maxLengthEnabled_; }
    void setMaxLength(int length) { maxLength_ = length; }
    int getMaxLength() const { return maxLength_; }
    void setPasswordEnabled(bool enabled) { passwordEnabled_ = enabled; refresh(); }
    bool isPasswordEnabled() const { return passwordEnabled_; }
    void setPasswordStyleText(const std::string& style) { passwordStyle_ = style; refresh(); }
    void setTextAreaSize(const Size& size);
    void setTextHorizontalAlignment(TextHAlignment alignment);
    void setTextVerticalAlignment(TextVAlignment alignment);

    void addEventListener(ccTextFieldCallback callback) { callback_ = std::move(callback); }
    // The keyboard: a tap on the field attaches it; typing goes through these while attached.
    void attachWithIME();
    void detachWithIME();
    bool isAttached() const { return attached_; }
    void insertText(const std::string& text);
    void deleteBackward();
    // What the label shows: the text (or dots), or the place-holder when empty.
    const std::string& getDisplayedText() const;
    Label* getLabel() const { return label_; }
    Node* getVirtualRenderer() override { return label_; }

protected:
    friend class eng::Creator;
    TextField() = default;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void releaseUpEvent() override;
    Size getContentNaturalSize() const override;

private:
    void refresh();
    void notify(EventType type);

    Label* label_ = nullptr;  // non-owning: a protected child
    std::string text_, placeholder_, fontName_ = "Arial", passwordStyle_ = "*";
    float fontSize_ = 20;
    Color4B textColor_ = Color4B::WHITE;
    Color4B placeholderColor_ = Color4B(166, 166, 166, 255);
    bool maxLengthEnabled_ = false;
    int maxLength_ = 0;
    bool passwordEnabled_ = false;
    bool attached_ = false;
    bool hasTextArea_ = false;
    ccTextFieldCallback callback_;
};

}  // namespace eng::ui

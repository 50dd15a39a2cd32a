// A text input box, headless: a tap opens the (absent) keyboard; tests or the host type with
// typeText and pressReturn, which call the delegate as a phone's keyboard would. Keeps text,
// placeholder, fonts, colours, limit and modes, and draws its background and text. Points.
// Owned by the scene graph; the delegate is non-owning.
#pragma once

#include <string>

#include "engine/render/Renderer.h"
#include "engine/ui/Widget.h"

namespace eng::ui {

class EditBox;

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox*) {}
    virtual void editBoxEditingDidEnd(EditBox*) {}
    virtual void editBoxTextChanged(EditBox*, const std::string&) {}
    virtual void editBoxReturn(EditBox*) {}
};

class EditBox : public Widget {
public:
    enum class InputMode { ANY, EMAIL_ADDRESS, NUMERIC, PHONE_NUMBER, URL, DECIMAL, SINGLE_LINE };
    enum class InputFlag { PASSWORD, SENSITIVE, INITIAL_CAPS_WORD, INITIAL_CAPS_SENTENCE,
                           INITIAL_CAPS_ALL_CHARACTERS, LOWERCASE_ALL_CHARACTERS };
    enum class KeyboardReturnType { DEFAULT, DONE, SEND, SEARCH, GO, NEXT };

    // The background image (a file or a sprite frame) stretched over `size`; a missing image
    // leaves the box without one (and logs).
    static EditBox* create(const Size& size, const std::string& normalImage,
                           TextureResType type = TextureResType::LOCAL);
    // Any node as the background (a nine-slice sprite), sized to the box.
    static EditBox* create(const Size& size, Node* background);
    bool initWithSize(const Size& size, Node* background);

    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    void setPlaceHolder(const std::string& text) { placeholder_ = text; }
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setFontName(const std::string& name) { fontName_ = name; }
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(int size) { fontSize_ = size; }
    int getFontSize() const { return fontSize_; }
    void setFont(const std::string& name, int size) { fontName_ = name, fontSize_ = size; }
    void setFontColor(const Color3B& color) { fontColor_ = Color4B(color, 255); }
    void setFontColor(const Color4B& color) { fontColor_ = color; }
    const Color4B& getFontColor() const { return fontColor_; }
    void setPlaceholderFont(const std::string& name, int size) { placeholderFontName_ = name, placeholderFontSize_ = size; }
    void setPlaceholderFontName(const std::string& name) { placeholderFontName_ = name; }
    void setPlaceholderFontSize(int size) { placeholderFontSize_ = size; }
    void setPlaceholderFontColor(const Color3B& color) { placeholderColor_ = Color4B(color, 255); }
    void setPlaceholderFontColor(const Color4B& color) { placeholderColor_ = color; }
    const Color4B& getPlaceholderFontColor() const { return placeholderColor_; }
    // Characters (UTF-8 code points); 0 or less: no limit.
    void setMaxLength(int length) { maxLength_ = length; }
    int getMaxLength() const { return maxLength_; }
    void setInputMode(InputMode mode) { inputMode_ = mode; }
    InputMode getInputMode() const { return inputMode_; }
    void setInputFlag(InputFlag flag) { inputFlag_ = flag; }
    InputFlag getInputFlag() const { return inputFlag_; }
    void setReturnType(KeyboardReturnType type) { returnType_ = type; }
    KeyboardReturnType getReturnType() const { return returnType_; }
    void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
    EditBoxDelegate* getDelegate() const { return delegate_; }

    // ---- The keyboard
    void openKeyboard();
    bool isEditing() const { return editing_; }
    // Types at the end of the text, as far as the length limit allows (opens the keyboard).
    void typeText(const std::string& utf8);
    void deleteBackward();
    // Return closes the keyboard: return, then editing ended.
    void pressReturn();

    void draw(Renderer& renderer, const AffineTransform& nodeToCanvas) override;

protected:
    friend class eng::Creator;
    EditBox() = default;
    void releaseUpEvent() override;

private:
    Node* background_ = nullptr;  // a protected child
    std::string text_;
    std::string placeholder_;
    std::string fontName_ = "Arial";
    int fontSize_ = 20;
    std::string placeholderFontName_ = "Arial";
    int placeholderFontSize_ = 20;
    Color4B fontColor_ = Color4B::WHITE;
    Color4B placeholderColor_ = Color4B(166, 166, 166, 255);
    int maxLength_ = -1;
    InputMode inputMode_ = InputMode::SINGLE_LINE;
    InputFlag inputFlag_ = InputFlag::INITIAL_CAPS_ALL_CHARACTERS;
    KeyboardReturnType returnType_ = KeyboardReturnType::DEFAULT;
    EditBoxDelegate* delegate_ = nullptr;  // non-owning
    bool editing_ = false;
};

}  // namespace eng::ui

/*
 * Draws text through a Label child and keeps the widget's size and the label's centre in step with
 * it. Changes of text or font end in a refresh or setString, which adapts the size and then
 * centres the label. Text leaves its string in the label and uses the label unchecked after init;
 * TextAtlas and TextBMFont hold their own string and get a label only once a map or font is set,
 * hence their null tests. TextField keeps the typed text apart from what it shows, edits it by
 * code point and reports to one listener. Cloning pairs createCloneInstance with
 * copySpecialProperties.
 */
#include "engine/ui/Text.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace eng::ui {

namespace {

bool isFontFileName(const std::string& name) {
    auto endsWith = [&](const char* tail) {
        const size_t n = std::char_traits<char>::length(tail);
        // The length test comes first because the subtraction is unsigned and would wrap for a
        // name shorter than the tail. For "abc.ttf" it gives 7 - 4 = 3, so the last four
        // characters are compared. Case matters: ".TTF" does not match.
        return name.size() >= n && name.compare(name.size() - n, n, tail) == 0;
    };
    return endsWith(".ttf") || endsWith(".otf");
}

// A font file that is missing is logged by the label, which draws with the system font.
void applyFont(Label* label, const std::string& name) {
    // Names ending in .ttf or .otf go to the label as files without a lookup, even when the file
    // is missing. Any other name, such as "Arial", counts as a file only if a path is found for
    // it.
    if (isFontFileName(name) || !FileUtils::getInstance()->fullPathForFilename(name).empty()) {
        label->setFontFile(name);
    } else {
        label->setSystemFontName(name);
    }
}

// UTF-8 code points in `text`.
size_t codePointCount(const std::string& text) {
    size_t count = 0;
    for (unsigned char c : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so only the byte that begins a code
        // point is counted: "é" is C3 A9 and adds 1.
        if ((c & 0xC0) != 0x80) ++count;
    }
    return count;
}

// `text` cut to its first `count` code points.
std::string firstCodePoints(const std::string& text, size_t count) {
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // The cut falls on the start of the first code point too many, so a multi-byte
            // character is never split. For "aéb" (61 C3 A9 62) and a count of 2, `seen` reaches 2
            // at C3, A9 is skipped, and 62 at index 3 returns the first three bytes, "aé".
            if (seen == count) return text.substr(0, i);
            ++seen;
        }
    }
    return text;
}

}  // namespace

// ---- Text

Text* Text::create() {
    return createAutoreleased<Text>();
}

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    Text* widget = create();
    if (!widget) return nullptr;
    // Field and label are set directly, without setFontSize, because setFontName and setString
    // below each refresh anyway.
    widget->fontSize_ = fontSize;
    widget->label_->setSystemFontSize(fontSize);
    widget->setFontName(fontName);
    widget->setString(text);
    return widget;
}

bool Text::init() {
    if (!Widget::init()) return false;
    label_ = Label::createWithSystemFont("", fontName_, fontSize_);
    addProtectedChild(label_, -1);
    ignoreContentAdaptWithSize_ = true;
    refresh();
    return true;
}

void Text::refresh() {
    // Adapting comes before centring, since the label's position is taken from the resulting size:
    // a widget of 100 by 40 puts it at (50, 20).
    adaptSizeToContent();
    const Size size = getContentSize();
    label_->setPosition(size.width / 2, size.height / 2);
}

void Text::setString(const std::string& text) {
    label_->setString(text);
    refresh();
}

const std::string& Text::getString() const {
    return label_->getString();
}

int Text::getStringLength() const {
    return label_->getStringLength();
}

void Text::setFontSize(float size) {
    fontSize_ = size;
    label_->setSystemFontSize(size);
    refresh();
}

void Text::setFontName(const std::string& name) {
    fontName_ = name;
    applyFont(label_, name);
    refresh();
}

void Text::setTextColor(const Color4B& color) {
    label_->setTextColor(color);
}

const Color4B& Text::getTextColor() const {
    return label_->getTextColor();
}

void Text::enableOutline(const Color4B& color, int size) {
    label_->enableOutline(color, size);
}

void Text::enableShadow(const Color4B& color, const Size& offset, int blur) {
    label_->enableShadow(color, offset, blur);
}

void Text::disableEffect() {
    label_->disableEffect();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
    label_->setHorizontalAlignment(alignment);
}

TextHAlignment Text::getTextHorizontalAlignment() const {
    return label_->getHorizontalAlignment();
}

void Text::setTextVerticalAlignment(TextVAlignment alignment) {
    label_->setVerticalAlignment(alignment);
}

TextVAlignment Text::getTextVerticalAlignment() const {
    return label_->getVerticalAlignment();
}

void Text::setTextAreaSize(const Size& size) {
    label_->setDimensions(size.width, size.height);
    // From here on the widget keeps the given box instead of following the text. The flag has to
    // be off before refresh runs, or the size would be adapted to the label again.
    ignoreContentAdaptWithSize_ = false;
    setContentSize(size);
    refresh();
}

Size Text::getTextAreaSize() const {
    return label_->getDimensions();
}

Size Text::getVirtualRendererSize() const {
    return label_->getContentSize();
}

Size Text::getContentNaturalSize() const {
    return label_->getContentSize();
}

void Text::onSizeChanged() {
    // label_ is still null while Widget::init runs, so a size change arriving that early has
    // nothing to centre.
    if (label_) label_->setPosition(getContentSize().width / 2, getContentSize().height / 2);
}

// ---- TextAtlas

TextAtlas* TextAtlas::create() {
    return createAutoreleased<TextAtlas>();
}

TextAtlas* TextAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                             const std::string& startCharMap) {
    TextAtlas* atlas = create();
    if (atlas) atlas->setProperty(text, charMapFile, itemWidth, itemHeight, startCharMap);
    return atlas;
}

bool TextAtlas::init() {
    if (!Widget::init()) return false;
    // No label is made here; it first appears when setProperty supplies the character map.
    ignoreContentAdaptWithSize_ = true;
    return true;
}

void TextAtlas::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                            const std::string& startCharMap) {
    text_ = text;
    charMapFile_ = charMapFile;
    itemWidth_ = itemWidth;
    itemHeight_ = itemHeight;
    startChar_ = startCharMap;
    rebuild();
}

void TextAtlas::setString(const std::string& text) {
    text_ = text;
    if (label_) label_->setString(text);
    adaptSizeToContent();
    if (label_) label_->setPosition(getContentSize().width / 2, getContentSize().height / 2);
}

void TextAtlas::rebuild() {
    if (label_) {
        removeChild(label_);
        label_ = nullptr;
    }
    // Only the first byte of startChar_ is used: "A" gives 65, and an empty string falls back to
    // '0', which is 48. The unsigned cast keeps bytes above 127 from turning negative.
    int first = startChar_.empty() ? '0' : static_cast<unsigned char>(startChar_[0]);
    label_ = Label::createWithCharMap(charMapFile_, itemWidth_, itemHeight_, first);
    if (label_) addProtectedChild(label_, -1);
    // Passing the stored text back through setString sizes the widget and centres the new label.
    // It also runs when no label could be made, so the size is still updated.
    setString(text_);
}

Size TextAtlas::getContentNaturalSize() const {
    // Computed from the cell size rather than read from the label, so it holds without a character
    // map as well. "125" with cells of 20 by 30 gives 60 by 30.
    return Size(static_cast<float>(codePointCount(text_) * itemWidth_), static_cast<float>(itemHeight_));
}

// ---- TextBMFont

TextBMFont* TextBMFont::create() {
    return createAutoreleased<TextBMFont>();
}

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile) {
    TextBMFont* widget = create();
    if (!widget) return nullptr;
    widget->setFntFile(fntFile);
    widget->setString(text);
    return widget;
}

bool TextBMFont::init() {
    if (!Widget::init()) return false;
    ignoreContentAdaptWithSize_ = true;
    return true;
}

void TextBMFont::setFntFile(const std::string& fntFile) {
    fntFile_ = fntFile;
    if (label_) {
        removeChild(label_);
        label_ = nullptr;
    }
    label_ = Label::createWithBMFont(fntFile, text_);
    if (label_) addProtectedChild(label_, -1);
    // The label already has the text from its creation; this call is needed for the sizing and
    // centring, and for the size when label_ is null.
    setString(text_);
}

void TextBMFont::setString(const std::string& text) {
    text_ = text;
    if (label_) label_->setString(text);
    adaptSizeToContent();
    if (label_) label_->setPosition(getContentSize().width / 2, getContentSize().height / 2);
}

Size TextBMFont::getContentNaturalSize() const {
    return label_ ? label_->getContentSize() : Size::ZERO;
}

// ---- TextField

TextField* TextField::create() {
    return createAutoreleased<TextField>();
}

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, float fontSize) {
    TextField* field = create();
    if (!field) return nullptr;
    field->setFontSize(fontSize);
    field->setFontName(fontName);
    field->setPlaceHolder(placeholder);
    return field;
}

bool TextField::init() {
    if (!Widget::init()) return false;
    label_ = Label::createWithSystemFont("", fontName_, fontSize_);
    addProtectedChild(label_, -1);
    ignoreContentAdaptWithSize_ = true;
    setTouchEnabled(true);
    refresh();
    return true;
}

const std::string& TextField::getDisplayedText() const {
    return label_->getString();
}

void TextField::refresh() {
    // The inline colour and password setters call refresh too, so it tolerates a field whose label
    // does not exist yet.
    if (!label_) return;
    if (text_.empty()) {
        label_->setString(placeholder_);
        label_->setTextColor(placeholderColor_);
    } else {
        std::string shown;
        if (passwordEnabled_) {
            // The style string is added once per code point, not per byte, so "né" with the style
            // "*" shows "**". Only the label gets the mask; text_ keeps what was typed.
            for (size_t i = 0, n = codePointCount(text_); i < n; ++i) shown += passwordStyle_;
        } else {
            shown = text_;
        }
        label_->setString(shown);
        label_->setTextColor(textColor_);
    }
    adaptSizeToContent();
    label_->setPosition(getContentSize().width / 2, getContentSize().height / 2);
}

void TextField::setString(const std::string& text) {
    text_ = text;
    // The limit is applied when text is set or inserted; changing the limit alone leaves the
    // present text as it is.
    if (maxLengthEnabled_ && maxLength_ > 0) text_ = firstCodePoints(text_, static_cast<size_t>(maxLength_));
    refresh();
}

void TextField::setPlaceHolder(const std::string& text) {
    placeholder_ = text;
    refresh();
}

void TextField::setFontSize(float size) {
    fontSize_ = size;
    label_->setSystemFontSize(size);
    refresh();
}

void TextField::setFontName(const std::string& name) {
    fontName_ = name;
    applyFont(label_, name);
    refresh();
}

void TextField::setTextAreaSize(const Size& size) {
    // Remembered so that copySpecialProperties knows whether a copy needs the box as well.
    hasTextArea_ = true;
    label_->setDimensions(size.width, size.height);
    ignoreContentAdaptWithSize_ = false;
    setContentSize(size);
    refresh();
}

void TextField::setTextHorizontalAlignment(TextHAlignment alignment) {
    label_->setHorizontalAlignment(alignment);
}

void TextField::setTextVerticalAlignment(TextVAlignment alignment) {
    label_->setVerticalAlignment(alignment);
}

Size TextField::getContentNaturalSize() const {
    return label_->getContentSize();
}

void TextField::notify(EventType type) {
    if (!callback_) return;
    // The listener may drop the last other reference to this field, so it is retained until the
    // call returns. The callback is copied because the listener may replace callback_ while it is
    // running.
    retain();
    auto callback = callback_;
    callback(this, type);
    release();
}

void TextField::attachWithIME() {
    if (attached_) return;
    // Set before notifying, so the listener sees the new state and a nested attachWithIME returns
    // at once.
    attached_ = true;
    notify(EventType::ATTACH_WITH_IME);
}

void TextField::detachWithIME() {
    if (!attached_) return;
    attached_ = false;
    notify(EventType::DETACH_WITH_IME);
}

void TextField::insertText(const std::string& text) {
    if (!attached_ || text.empty()) return;
    if (text == "\n") {  // the keyboard's return key closes it
        detachWithIME();
        return;
    }
    std::string next = text_ + text;
    if (maxLengthEnabled_ && maxLength_ > 0 && codePointCount(next) > static_cast<size_t>(maxLength_)) {
        next = firstCodePoints(next, static_cast<size_t>(maxLength_));
    }
    // A full field swallows typing without an event: with a limit of 3, "abc" plus "d" is cut back
    // to "abc", which equals text_.
    if (next == text_) return;
    text_ = next;
    refresh();
    notify(EventType::INSERT_TEXT);
}

void TextField::deleteBackward() {
    if (!attached_ || text_.empty()) return;
    // Steps back over continuation bytes to the start of the last code point. For "aé" (61 C3 A9),
    // cut goes from 2 to 1 and the erase leaves "a".
    size_t cut = text_.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text_[cut]) & 0xC0) == 0x80) --cut;
    text_.erase(cut);
    refresh();
    notify(EventType::DELETE_BACKWARD);
}

void TextField::releaseUpEvent() {
    Widget::releaseUpEvent();
    attachWithIME();
}

// ---- Copies

namespace {

// Outline, shadow, bold and alignment live on the label; fonts and text are copied by the widgets.
void copyLabelLook(Label* to, const Label* from) {
    to->setTextColor(from->getTextColor());
    // Effects are only switched on: one that the source lacks is not removed from the target.
    if (from->isOutlineEnabled()) to->enableOutline(from->getOutlineColor(), from->getOutlineSize());
    if (from->isShadowEnabled()) to->enableShadow(from->getShadowColor(), from->getShadowOffset());
    if (from->isBold()) to->enableBold();
    to->setAlignment(from->getHorizontalAlignment(), from->getVerticalAlignment());
}

}  // namespace

Widget* Text::createCloneInstance() {
    return Text::create();
}

void Text::copySpecialProperties(Widget* widget) {
    auto* model = static_cast<Text*>(widget);
    // The model's font is already resolved: a copy takes the same kind without looking the
    // name up again among the asset folders (a list's rows are copied as they scroll in).
    fontName_ = model->fontName_;
    if (model->label_->getFontType() == Label::FontType::TTF) label_->setFontFile(fontName_);
    else label_->setSystemFontName(fontName_);
    setFontSize(model->fontSize_);
    copyLabelLook(label_, model->label_);
    const Size area = model->getTextAreaSize();
    // Zero dimensions mean that no text area was set. Passing them on would stop the copy's size
    // from following its text.
    if (area.width > 0 || area.height > 0) setTextAreaSize(area);
    setString(model->getString());
}

Widget* TextAtlas::createCloneInstance() {
    return TextAtlas::create();
}

void TextAtlas::copySpecialProperties(Widget* widget) {
    auto* model = static_cast<TextAtlas*>(widget);
    setProperty(model->text_, model->charMapFile_, model->itemWidth_, model->itemHeight_, model->startChar_);
}

Widget* TextBMFont::createCloneInstance() {
    return TextBMFont::create();
}

void TextBMFont::copySpecialProperties(Widget* widget) {
    auto* model = static_cast<TextBMFont*>(widget);
    // A model without a font leaves the copy without a label, but its text is still taken over
    // below.
    if (!model->fntFile_.empty()) setFntFile(model->fntFile_);
    setString(model->text_);
}

Widget* TextField::createCloneInstance() {
    return TextField::create();
}

void TextField::copySpecialProperties(Widget* widget) {
    auto* model = static_cast<TextField*>(widget);
    // These fields are written directly, and the font setters below then refresh with all of them
    // in place. attached_ is not copied, so a new copy starts detached, while the shared callback
    // receives the copy as its sender.
    text_ = model->text_;
    placeholder_ = model->placeholder_;
    passwordStyle_ = model->passwordStyle_;
    textColor_ = model->textColor_;
    placeholderColor_ = model->placeholderColor_;
    maxLengthEnabled_ = model->maxLengthEnabled_;
    maxLength_ = model->maxLength_;
    passwordEnabled_ = model->passwordEnabled_;
    callback_ = model->callback_;
    setFontName(model->fontName_);
    setFontSize(model->fontSize_);
    label_->setAlignment(model->label_->getHorizontalAlignment(), model->label_->getVerticalAlignment());
    if (model->hasTextArea_) setTextAreaSize(model->label_->getDimensions());
    refresh();
}

}  // namespace eng::ui

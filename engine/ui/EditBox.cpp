/*
 * Keeps a text box's string within a limit counted in code points, tracks whether editing is on,
 * and reports to an optional delegate. A tap or typed text opens editing, typing and deleting
 * change the string and report it, and return ends editing. Text set from code is cut to the same
 * limit but reported to nobody. Drawing reads the stored string afresh, so no edit has to update a
 * label.
 */
#include "engine/ui/EditBox.h"

#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"

namespace eng::ui {

namespace {

// Byte lengths of the first `count` code points (all of them when fewer).
size_t prefixOfCodePoints(const std::string& text, int count) {
    // For "aé" (bytes 61 C3 A9) a count of 1 gives 1 and a count of 2 gives 3. Bytes of the form
    // 10xxxxxx continue a character, so a cut never falls inside one. A count of 0 or less gives
    // 0.
    size_t i = 0;
    for (int n = 0; i < text.size() && n < count; ++n) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

int codePoints(const std::string& text) {
    int n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

EditBox* EditBox::create(const Size& size, const std::string& normalImage, TextureResType type) {
    Sprite* background = Sprite::create();
    if (!loadInto(background, normalImage, type)) background = nullptr;
    return create(size, background);
}

EditBox* EditBox::create(const Size& size, Node* background) {
    return createWith<EditBox>([&](EditBox& made) { return made.initWithSize(size, background); });
}

bool EditBox::initWithSize(const Size& size, Node* background) {
    if (!Widget::init()) return false;
    // Must come before the size is set, or the size could be replaced by the natural one.
    ignoreContentAdaptWithSize(false);  // the box keeps the size it was given
    setContentSize(size);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setTouchEnabled(true);
    if (background) {
        background_ = background;
        const Size& own = background->getContentSize();
        background->setAnchorPoint(Vec2::ZERO);
        background->setPosition(Vec2::ZERO);
        // A sprite is stretched by scale, since its content size follows its image: 50x20 in a
        // 200x40 box gives scales 4 and 2. The zero checks keep the division valid.
        if (dynamic_cast<Sprite*>(background) && own.width > 0 && own.height > 0) {
            background->setScale(size.width / own.width, size.height / own.height);
        } else {
            background->setContentSize(size);
        }
        addProtectedChild(background);
    }
    return true;
}

void EditBox::setText(const std::string& text) {
    text_ = maxLength_ > 0 ? text.substr(0, prefixOfCodePoints(text, maxLength_)) : text;
}

void EditBox::openKeyboard() {
    if (editing_) return;
    // Set before the delegate is told, so a delegate that types from its begin callback does not
    // start editing a second time.
    editing_ = true;
    if (delegate_) delegate_->editBoxEditingDidBegin(this);
}

void EditBox::typeText(const std::string& utf8) {
    openKeyboard();
    std::string added = utf8;
    if (maxLength_ > 0) {
        // Counted after openKeyboard, whose callback may have changed the text. With a limit of 5
        // and "abc" stored, room is 2 and "wxyz" adds "wx". Room is negative when the limit was
        // lowered below the present length; then nothing is added.
        int room = maxLength_ - codePoints(text_);
        added = room > 0 ? utf8.substr(0, prefixOfCodePoints(utf8, room)) : std::string();
    }
    if (added.empty()) return;
    text_ += added;
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
}

void EditBox::deleteBackward() {
    if (text_.empty()) return;
    // Steps back from the last byte to the character's lead byte: "aé" goes from index 2 to 1,
    // leaving "a". The empty check above keeps size() - 1 from wrapping.
    size_t end = text_.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) --end;
    text_.erase(end);
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
}

void EditBox::pressReturn() {
    if (!editing_) return;
    // Cleared first, so both callbacks see isEditing() as false and a nested pressReturn does
    // nothing.
    editing_ = false;
    if (delegate_) {
        delegate_->editBoxReturn(this);
        delegate_->editBoxEditingDidEnd(this);
    }
}

void EditBox::releaseUpEvent() {
    Widget::releaseUpEvent();
    openKeyboard();
}

void EditBox::draw(Renderer& renderer, const AffineTransform& nodeToCanvas) {
    bool showingText = !text_.empty();
    std::string shown = text_;
    // One star per character, not per byte, so "é" shows one. The placeholder is never masked.
    if (showingText && inputFlag_ == InputFlag::PASSWORD) shown = std::string(codePoints(text_), '*');
    const Color4B& colour = showingText ? fontColor_ : placeholderColor_;
    Color4F tint = Renderer::tintOf(this);
    Color4F c(tint.r * colour.r / 255, tint.g * colour.g / 255, tint.b * colour.b / 255, tint.a * colour.a / 255);
    Rect box(Vec2(4, 0), Size(getContentSize().width - 8, getContentSize().height));
    renderer.drawText(nodeToCanvas, showingText ? shown : placeholder_,
                      showingText ? fontName_ : placeholderFontName_,
                      float(showingText ? fontSize_ : placeholderFontSize_), Size::ZERO, 0, 1, box, c);
}

}  // namespace eng::ui

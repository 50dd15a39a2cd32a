/*
 * Builds a button from three stacked pictures and an optional title, and shows one picture at a
 * time according to the press state. Loading a picture or changing the title may change the
 * natural size, and then layoutRenderers fits pictures and title to the button. The press handlers
 * pick a picture through show, using the loaded flags to fall back to the normal one. The title
 * label is made on first need from the stored font, size and colour, so these can be set
 * beforehand.
 */
#include "engine/ui/Button.h"

#include "engine/nodes/Label.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Scale9Sprite.h"

namespace eng::ui {

Button* Button::create() {
    return createAutoreleased<Button>();
}

Button* Button::create(const std::string& normalImage, const std::string& selectedImage,
                       const std::string& disableImage, TextureResType type) {
    Button* button = create();
    if (button) button->loadTextures(normalImage, selectedImage, disableImage, type);
    return button;
}

bool Button::init() {
    if (!Widget::init()) return false;
    normal_ = Scale9Sprite::create();
    pressed_ = Scale9Sprite::create();
    disabled_ = Scale9Sprite::create();
    for (Scale9Sprite* renderer : {normal_, pressed_, disabled_}) {
        renderer->setScale9Enabled(false);
        addProtectedChild(renderer, -2);
    }
    // Matches the normal state, so getCurrentRenderer, which goes by visibility, returns the
    // normal picture before the first state change.
    pressed_->setVisible(false);
    disabled_->setVisible(false);
    ignoreContentAdaptWithSize_ = true;
    setTouchEnabled(true);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(selected, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& file, TextureResType type) {
    // An empty name keeps the picture, file name and flag from an earlier load.
    if (file.empty()) return;
    normalFile_ = file;
    // The flag must be set before the size is adapted, because getContentNaturalSize reads it to
    // choose between picture and title.
    normalLoaded_ = loadInto(normal_, file, type);
    adaptSizeToContent();
    layoutRenderers();
}

void Button::loadTexturePressed(const std::string& file, TextureResType type) {
    if (file.empty()) return;
    pressedFile_ = file;
    pressedLoaded_ = loadInto(pressed_, file, type);
    layoutRenderers();
}

void Button::loadTextureDisabled(const std::string& file, TextureResType type) {
    if (file.empty()) return;
    disabledFile_ = file;
    disabledLoaded_ = loadInto(disabled_, file, type);
    layoutRenderers();
}

void Button::setScale9Enabled(bool enabled) {
    scale9Enabled_ = enabled;
    for (Scale9Sprite* renderer : {normal_, pressed_, disabled_}) renderer->setScale9Enabled(enabled);
    // With nine slices on, the button keeps the size it is given and the pictures stretch to it.
    // Turning them off lets the size follow the content again.
    ignoreContentAdaptWithSize_ = !enabled;
    layoutRenderers();
}

void Button::setCapInsets(const Rect& insets) {
    for (Scale9Sprite* renderer : {normal_, pressed_, disabled_}) renderer->setCapInsets(insets);
}

// With neither picture nor title it returns the current size, so adapting to it changes nothing.
Size Button::getContentNaturalSize() const {
    if (normalLoaded_) return normal_->getOriginalSize();
    // A button made of its title alone is as large as the title.
    return title_ ? title_->getContentSize() : getContentSize();
}

void Button::titleChanged() {
    // A button with a normal picture takes its size from that picture, so a new text or font needs
    // no resizing.
    if (normalLoaded_) return;
    adaptSizeToContent();
    layoutRenderers();
}

void Button::onSizeChanged() {
    layoutRenderers();
}

void Button::layoutRenderers() {
    const Size size = getContentSize();
    const Vec2 centre(size.width / 2, size.height / 2);
    for (Scale9Sprite* renderer : {normal_, pressed_, disabled_}) {
        renderer->setPosition(centre);
        if (scale9Enabled_) {
            renderer->setPreferredSize(size);
        } else {
            // The scale is worked out from the picture's original size, so repeated calls don't
            // build on each other: a picture 100 wide in a button 200 wide gets 2 every time. An
            // original size of 0, as without a picture, gives 1 and avoids a division by zero.
            Size own = renderer->getOriginalSize();
            // Without nine slices a picture is stretched to the button's size.
            renderer->setScale(own.width > 0 ? size.width / own.width : 1.0f,
                               own.height > 0 ? size.height / own.height : 1.0f);
        }
    }
    if (title_) title_->setPosition(centre);
}

Scale9Sprite* Button::getCurrentRenderer() const {
    if (disabled_->isVisible()) return disabled_;
    if (pressed_->isVisible()) return pressed_;
    return normal_;
}

Node* Button::getVirtualRenderer() {
    return getCurrentRenderer();
}

Size Button::getVirtualRendererSize() const {
    return normal_->getOriginalSize();
}

void Button::show(Scale9Sprite* renderer, float zoom) {
    normal_->setVisible(renderer == normal_);
    pressed_->setVisible(renderer == pressed_);
    disabled_->setVisible(renderer == disabled_);
    // Without nine slices this sets the fitted scale afresh, so the zoom below multiplies that and
    // not an earlier zoom. A fitted scale of 2 with a zoom of 1.1 gives 2.2.
    layoutRenderers();
    if (zoom != 1.0f) {
        renderer->setScale(renderer->getScaleX() * zoom, renderer->getScaleY() * zoom);
    }
    // Set even when the zoom is 1, which brings the title back to its plain size after a press.
    if (title_) title_->setScale(zoom);
}

void Button::onPressStateChangedToNormal() {
    show(normal_, 1.0f);
}

void Button::onPressStateChangedToPressed() {
    float zoom = pressedActionEnabled_ ? 1.0f + zoomScale_ : 1.0f;
    // Without a pressed picture the normal one stays visible and takes the zoom, so the press can
    // still be seen. With the default zoomScale_ of 0.1 the factor is 1.1.
    show(pressedLoaded_ ? pressed_ : normal_, zoom);
}

void Button::onPressStateChangedToDisabled() {
    show(disabledLoaded_ ? disabled_ : normal_, 1.0f);
}

Widget* Button::createCloneInstance() {
    return Button::create();
}

// The widget passed in must be a Button, as the cast is unchecked. Pictures, flags and title
// settings are copied before the title is built, because the title setters read them.
void Button::copySpecialProperties(Widget* widget) {
    auto* model = static_cast<Button*>(widget);
    normal_->copyLook(model->normal_);
    pressed_->copyLook(model->pressed_);
    disabled_->copyLook(model->disabled_);
    normalLoaded_ = model->normalLoaded_;
    pressedLoaded_ = model->pressedLoaded_;
    disabledLoaded_ = model->disabledLoaded_;
    normalFile_ = model->normalFile_;
    pressedFile_ = model->pressedFile_;
    disabledFile_ = model->disabledFile_;
    scale9Enabled_ = model->scale9Enabled_;
    pressedActionEnabled_ = model->pressedActionEnabled_;
    zoomScale_ = model->zoomScale_;
    titleFont_ = model->titleFont_;
    titleFontSize_ = model->titleFontSize_;
    titleColor_ = model->titleColor_;
    if (model->title_) {
        // This call creates the label, so it comes before the size setter, which merely stores its
        // value while there is no label.
        setTitleFontName(titleFont_);
        setTitleFontSize(titleFontSize_);
        setTitleColor(titleColor_);
        setTitleText(model->getTitleText());
    }
    layoutRenderers();
}

// Creates the label once, with the font, size and colour stored so far. Later calls return at
// once, so setters can call it freely.
void Button::ensureTitle() {
    if (title_) return;
    title_ = Label::createWithSystemFont("", titleFont_, titleFontSize_);
    title_->setTextColor(Color4B(titleColor_, 255));
    title_->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
    addProtectedChild(title_, 1);
    layoutRenderers();
}

void Button::setTitleText(const std::string& text) {
    ensureTitle();
    title_->setString(text);
    titleChanged();
}

std::string Button::getTitleText() const {
    return title_ ? title_->getString() : std::string();
}

void Button::setTitleColor(const Color3B& color) {
    titleColor_ = color;
    // Without a label the colour is just stored, and ensureTitle applies it later.
    if (title_) title_->setTextColor(Color4B(color, 255));
}

Color3B Button::getTitleColor() const {
    return titleColor_;
}

void Button::setTitleFontSize(float size) {
    titleFontSize_ = size;
    if (!title_) return;
    title_->setSystemFontSize(size);
    titleChanged();
}

float Button::getTitleFontSize() const {
    return titleFontSize_;
}

void Button::setTitleFontName(const std::string& font) {
    titleFont_ = font;
    ensureTitle();
    // A name that is an existing file is loaded as a font file; anything else is taken as a system
    // font name.
    if (FileUtils::getInstance()->isFileExist(font)) {
        title_->setFontFile(font);
    } else {
        title_->setSystemFontName(font);
    }
    titleChanged();
}

std::string Button::getTitleFontName() const {
    return titleFont_;
}

}  // namespace eng::ui

/*
 * Builds a small window in which a typed path is enciphered or deciphered on a button press.
 * Creating the layer runs init(), which sizes the window, lays down a grey backing and calls
 * initUI() for the box and buttons. A finished touch hands the box's current text to
 * file_cipher::convertInPlace, and the buttons differ only in the direction they pass. The result
 * of that call is not used here.
 */
#include "tools/EncryptUI.h"

#include "engine/base/Log.h"
#include "engine/input/GLView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Scale9Sprite.h"
#include "tools/FileCipher.h"

namespace {

const char* const kImage = "white_block_round.png";
const eng::Color3B kGrey(166, 166, 166);

}  // namespace

eng::Scene* EncryptUI::createScene() {
    eng::Scene* scene = eng::Scene::create();
    // If the layer fails, the caller still gets a scene, only an empty one.
    if (EncryptUI* layer = create()) scene->addChild(layer);
    else eng::log("EncryptUI: the cipher screen could not be made");
    return scene;
}

EncryptUI* EncryptUI::create() { return eng::create<EncryptUI>(); }

EncryptUI::~EncryptUI() = default;

eng::Size EncryptUI::getFrameSize() { return eng::Size(600, 300); }

bool EncryptUI::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size frame = getFrameSize();
    // Without a view the window keeps its size, but the screen is still built.
    if (eng::GLView* view = eng::Director::getInstance()->getOpenGLView()) {
        view->setFrameSize(frame.width, frame.height);
    } else {
        eng::log("EncryptUI: no view to give the %.0f x %.0f window", frame.width, frame.height);
    }
    addChild(eng::LayerColor::create(eng::Color4B(kGrey, 255)));
    initUI();
    return true;
}

void EncryptUI::initUI() {
    const eng::Size frame = getFrameSize();
    pathBox = eng::ui::EditBox::create(eng::Size(frame.width, frame.height * 0.2f), eng::ui::Scale9Sprite::create(kImage));
    pathBox->setPosition(eng::Vec2(300, 240));
    pathBox->setPlaceHolder("目标路径");
    pathBox->setInputMode(eng::ui::EditBox::InputMode::ANY);
    pathBox->setPlaceholderFontColor(kGrey);
    pathBox->setFontColor(kGrey);
    addChild(pathBox, 2);

    encipherButton = makeButton("加密", eng::Vec2(150, 48));
    decipherButton = makeButton("解密", eng::Vec2(450, 48));
    // The path is read from the box when the touch ends.
    encipherButton->addTouchEventListener([this](eng::Ref*, eng::ui::Widget::TouchEventType type) {
        // Began, moved and cancelled touches are ignored, so one press converts the file once.
        if (type != eng::ui::Widget::TouchEventType::ENDED) return;
        file_cipher::convertInPlace(file_cipher::Direction::Encipher, pathBox->getText(), file_cipher::Padding::Keep);
    });
    decipherButton->addTouchEventListener([this](eng::Ref*, eng::ui::Widget::TouchEventType type) {
        if (type != eng::ui::Widget::TouchEventType::ENDED) return;
        file_cipher::convertInPlace(file_cipher::Direction::Decipher, pathBox->getText(), file_cipher::Padding::Keep);
    });
}

// Adds the button to the layer, which owns it; the returned pointer is for the caller to attach a
// listener.
eng::ui::Button* EncryptUI::makeButton(const char* title, const eng::Vec2& centre) {
    eng::ui::Button* button = eng::ui::Button::create(kImage);
    // Lets the image stretch to 160 × 50 in slices, which keeps its corners from distorting.
    button->setScale9Enabled(true);
    button->setContentSize(eng::Size(160, 50));
    button->setTitleFontSize(20);
    button->setTitleColor(eng::Color3B(255, 0, 0));
    button->setTitleText(title);
    button->setPosition(centre);
    addChild(button);
    return button;
}

// GameHelper: scene files and their timelines, toasts, popups, the busy overlay and the other
// feedback of the screens (the count-up and the marketing popup: core/app/GameHelperScreens.cpp).
#include <algorithm>

#include "core/media/SoundMgr.h"
#include "core/platform/JavaBridge.h"
#include "core/tables/TextMgr.h"
#include "core/ui/EventNames.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/scenefile/CSLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Text.h"

namespace {

eng::Size visibleSize() { return eng::Director::getInstance()->getVisibleSize(); }

// Tries the loaded sprite frames first, then a loose image file, and answers null when neither
// exists. Turning 20 degrees every 0.1 s makes a full turn in 1.8 s.
eng::Sprite* busySpinner() {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName("loading_bar_00.png");
    if (!sprite) sprite = eng::Sprite::create("loading_bar_00.png");
    if (sprite) sprite->runAction(eng::RepeatForever::create(eng::RotateBy::create(0.1f, 20)));
    return sprite;
}

}  // namespace

// Loads a scene file and fits it to the screen. The size is set before doLayout, which lays the
// children out within it. Null when the file does not load, so callers check before adding it to a
// parent.
eng::Node* GameHelper::createCsb(const std::string& file) {
    eng::Node* node = eng::CSLoader::createNode(file);
    if (!node) return nullptr;
    node->setContentSize(visibleSize());
    eng::ui::Helper::doLayout(node);
    setChildTextsFont(node);
    return node;
}

eng::Node* GameHelper::createCsbNode(const std::string& file, const std::string& animation, bool loop) {
    eng::Node* node = createCsb(file);
    if (!node) return nullptr;
    // A missing timeline is no failure: the node is still returned, only without its animation.
    if (eng::ActionTimeline* timeline = createActionTimeline(file, animation, loop)) node->runAction(timeline);
    return node;
}

// Makes the timeline and sets it playing, but it does not belong to a node yet; the caller has to
// run it on the node made from the same file. Null when the file yields no timeline.
eng::ActionTimeline* GameHelper::createActionTimeline(const std::string& file, const std::string& animation,
                                                      bool loop) {
    eng::ActionTimeline* timeline = eng::CSLoader::createTimeline(file);
    if (!timeline) return nullptr;
    // No animation name means the whole timeline from frame 0.
    if (animation.empty()) timeline->gotoFrameAndPlay(0, loop);
    else timeline->play(animation, loop);
    return timeline;
}

// Plays the file's timeline once on node and returns it, so that a caller can still hang a handler
// on it. Null when either the node or the timeline is missing.
eng::ActionTimeline* GameHelper::runButtonAction(eng::Node* node, std::string file) {
    if (!node) return nullptr;
    eng::ActionTimeline* timeline = createActionTimeline(file, "", false);
    if (timeline) node->runAction(timeline);
    return timeline;
}

eng::ActionTimeline* GameHelper::runButtonAction(eng::Node* root, std::string childName, std::string file) {
    // getChild answers null for a null root or an unknown name, and the other overload stops on
    // that.
    return runButtonAction(getChild(root, childName), file);
}

// Gives one system font to the labels of the texts and button titles below node. The node itself
// is not in the list getChildren fills, so a text passed as the root keeps its font.
void GameHelper::setChildTextsFont(eng::Node* node) {
    std::vector<eng::Node*> nodes;
    getChildren(node, nodes);
    for (eng::Node* n : nodes) {
        if (auto* text = dynamic_cast<eng::ui::Text*>(n)) {
            if (text->getLabel()) text->getLabel()->setSystemFontName("Arial");
        } else if (auto* button = dynamic_cast<eng::ui::Button*>(n)) {
            if (button->getTitleLabel()) button->getTitleLabel()->setSystemFontName("Arial");
        }
    }
}

void GameHelper::playButtonEffect() {
    __Platform::shake();
    SoundMgr::getInstance()->playEffect("effect/button.mp3", false);
}

// Shows a tip over the running scene. The text is set and measured first, then the background is
// sized around it, and an event in the file's own timeline takes the tip away.
void GameHelper::addTipUI(const std::string& text, int fontSize, eng::Node* node, bool flag) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) {
        eng::log("addTipUI: no running scene for \"%s\"", text.c_str());
        return;
    }
    eng::Node* tip = createCsb("tip_ui.csb");
    if (!tip) return;
    // Added to the scene rather than to the node passed in.
    scene->addChild(tip, kPopupZOrder);

    eng::Size textSize;
    if (auto* label = dynamic_cast<eng::ui::Text*>(getChild(tip, "TipText"))) {
        label->setFontSize(static_cast<float>(fontSize));
        label->setString(text);
        textSize = label->getContentSize();
    }
    if (auto* bg = dynamic_cast<eng::ui::ImageView*>(getChild(tip, "TipImageView"))) {
        bg->loadTexture("image/TouchEffect/tex_bg.png");
        eng::Texture2D* image = bg->getRenderer() ? bg->getRenderer()->getTexture() : nullptr;
        eng::Size texture = image ? image->getContentSize() : eng::Size();
        // Grows with the text but does not shrink below the texture: a 300x40 text asks for at
        // least 380x90.
        bg->setContentSize({std::max(texture.width, textSize.width + 80), std::max(texture.height, textSize.height + 50)});
    }
    eng::ActionTimeline* timeline = createActionTimeline("tip_ui.csb", "Run", false);
    if (!timeline) return;
    tip->runAction(timeline);
    // `node` and `flag` ride along with the handler, as the screens pass them; unused.
    timeline->setFrameEventCallFunc([tip, node, flag](eng::Frame* frame) {
        (void)node;
        (void)flag;
        auto* event = dynamic_cast<eng::EventFrame*>(frame);
        // The timeline may report other frames; only this named event ends the tip.
        if (!event || event->getEvent() != "TipsUIRemoveCallback") return;
        eng::NotificationCenter::getInstance()->postNotification(kNotificationBackMenu);
        // Last, since the tip being removed runs the timeline that called this handler.
        tip->removeFromParentAndCleanup(true);
    });
}

// Floats a line of text upwards from 70% of the screen height: 150 points in one second, and then
// it removes itself. The fade is a second action beside the sequence, so both run during the same
// second.
void GameHelper::showTextTips(eng::Node* parent, std::string text) {
    if (!parent) return;
    eng::ui::Text* tip = eng::ui::Text::create(text, "res/fonts/tswd.ttf", 30);
    eng::Size visible = visibleSize();
    tip->setPosition({visible.width * 0.5f, visible.height * 0.7f});
    parent->addChild(tip, kPopupZOrder);
    tip->runAction(eng::Sequence::create(eng::MoveBy::create(1.0f, {0, 150}), eng::RemoveSelf::create()));
    tip->runAction(eng::FadeIn::create(1.0f));
}

// Shows the general popup as a plain message with one button. Each widget is used only if it was
// found, so a scene file lacking one still gives a popup with the rest.
void GameHelper::showMessage(eng::Node* parent, std::string title, std::string text) {
    if (!parent) return;
    const char* file = "res/scene/GameGeneralPop.csb";
    eng::Node* pop = createCsbNode(file, "", false);
    if (!pop) return;
    parent->addChild(pop, kPopupZOrder);

    eng::Node* root = getChild(pop, "root");
    auto* titleText = findWidget<eng::ui::Text>(root, "t_title", file);
    auto* describe = findWidget<eng::ui::Text>(root, "t_describe", file);
    auto* cancel = findWidget<eng::ui::Widget>(root, "b_cancel", file);
    auto* define = findWidget<eng::ui::Widget>(root, "b_define", file);
    auto* back = findWidget<eng::ui::Widget>(root, "b_back", file);
    auto* centre = findWidget<eng::ui::Button>(root, "b_defineCenter", file);
    if (centre) {
        centre->setVisible(true);
        centre->setTitleText(TextMgr::VALUE("TID_MESSAGE_BUY_GOLD_OK_BUTTON"));
    }
    if (titleText) titleText->setString(title);
    if (describe) describe->setString(text);
    // The two-button pair is hidden, leaving the centre button as the only choice beside b_back.
    if (cancel) cancel->setVisible(false);
    if (define) define->setVisible(false);
    // Shared by both buttons. It holds pop by value, as the handler runs long after this method
    // has returned.
    auto close = [pop](eng::Ref*, eng::ui::Widget::TouchEventType type) {
        // Touch handlers also hear the start and the moves of a touch; acting on the end alone
        // closes the popup once.
        if (type != eng::ui::Widget::TouchEventType::ENDED) return;
        playButtonEffect();
        pop->removeFromParentAndCleanup(true);
    };
    if (back) back->addTouchEventListener(close);
    if (centre) centre->addTouchEventListener(close);
}

// Dims the parent with a black layer and a spinner in the middle. The overlay is returned even
// when the spinner image is missing; null comes only from a null parent. Without swallowTouches no
// listener is added, so the overlay itself does not hold touches back.
eng::LayerColor* GameHelper::addBusyOverlay(eng::Node* parent, uint8_t opacity, bool swallowTouches) {
    if (!parent) return nullptr;
    eng::Size visible = visibleSize();
    eng::LayerColor* overlay = eng::LayerColor::create(eng::Color4B(0, 0, 0, opacity), visible.width, visible.height);
    parent->addChild(overlay, kPopupZOrder);
    if (swallowTouches) {
        auto* listener = eng::EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        listener->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
        overlay->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, overlay);
    }
    if (eng::Sprite* spinner = busySpinner()) {
        spinner->setPosition({visible.width * 0.5f, visible.height * 0.5f});
        overlay->addChild(spinner, kPopupZOrder);
    }
    return overlay;
}

// Covers the running scene, whatever node is passed. With autoRemove the overlay goes away after
// delay seconds; otherwise it stays until someone removes it.
void GameHelper::addloadingLayout(eng::Node*, bool autoRemove, float delay, bool playWinSound) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return;
    // Not null here, because scene was checked above.
    eng::LayerColor* overlay = addBusyOverlay(scene, 125, false);
    // The tag lets other code find the overlay again.
    overlay->setTag(kLoadingLayoutTag);
    if (!autoRemove) return;
    // The steps run in order: the wait, then the winning sound if asked for, then the removal.
    overlay->runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::CallFunc::create([playWinSound] {
                                                 if (playWinSound) {
                                                     SoundMgr::getInstance()->playEffect("effect/winning.mp3", false);
                                                 }
                                             }),
                                             eng::RemoveSelf::create()));
}

// Sends a heart off from position and fades it out in the same half second. offset is a distance,
// not a target: from (100, 200) with offset (0, 50) it ends at (100, 250).
void GameHelper::lostHeartAction(eng::Node* parent, eng::Vec2 position, eng::Vec2 offset) {
    if (!parent) return;
    eng::Sprite* heart = eng::Sprite::createWithSpriteFrameName("physical_strength.png");
    if (!heart) return;
    heart->setPosition(position);
    parent->addChild(heart, kPopupZOrder);
    heart->runAction(eng::EaseOut::create(eng::MoveBy::create(0.5f, offset), 1.5f));
    heart->runAction(eng::EaseOut::create(eng::FadeTo::create(0.5f, 0), 1.5f));
}

// Null when the image is missing, so the result needs a check.
eng::Sprite* GameHelper::getQRCodeSprite() {
    eng::Sprite* sprite = eng::Sprite::create("QR_code_android.png");
    if (sprite) sprite->setScale(1);
    return sprite;
}

#include "core/ui/BaseUI.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/Layer.h"
#include "engine/base/Log.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/nodes/Sprite.h"

namespace {

constexpr float kCaptureDelay = 0.8f;

// The turning busy mark, from the menu sheet when it is loaded, else from its own file.
eng::Sprite* spinner() {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName("loading_bar_00.png");
    return sprite ? sprite : eng::Sprite::create("loading_bar_00.png");
}

}  // namespace

void BaseUI::saveToFile(eng::Node* node, const std::string& fileName, SaveCallback callback) {
    auto* director = eng::Director::getInstance();
    eng::Scene* scene = director->getRunningScene();
    if (!node || !scene) {
        eng::log("saveToFile(\"%s\"): %s; nothing captured", fileName.c_str(),
                 node ? "no running scene" : "no node");
        return;
    }
    node->retain();

    const eng::Size visible = director->getVisibleSize();
    eng::LayerColor* overlay = eng::LayerColor::create(eng::Color4B(0, 0, 0, 160));
    scene->addChild(overlay, 100);
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, overlay);
    if (eng::Sprite* busy = spinner()) {
        busy->setPosition({visible.width * 0.5f, visible.height * 0.5f});
        busy->runAction(eng::RepeatForever::create(eng::RotateBy::create(0.1f, 20)));
        overlay->addChild(busy);
    }

    overlay->runAction(eng::Sequence::create(
        eng::DelayTime::create(kCaptureDelay), eng::CallFunc::create([overlay, node, fileName, callback] {
            overlay->removeFromParentAndCleanup(true);
            const eng::Size size = node->getContentSize();
            eng::RenderTexture* texture = eng::RenderTexture::create(static_cast<int>(size.width),
                                                                     static_cast<int>(size.height));
            if (texture) {
                const eng::Vec2 anchor = node->getAnchorPoint();
                texture->begin();
                node->setAnchorPoint({0, 0});
                texture->visit(node);
                texture->end();
                texture->saveToFile(fileName, eng::RenderTexture::Format::PNG, true, callback);
                node->setAnchorPoint(anchor);
            } else {
                eng::log("saveToFile(\"%s\"): the node has no size; nothing captured", fileName.c_str());
            }
            node->release();
        })));
}

/*
 * Shows the launch image and, after a fixed time, opens the headphone notice. The wait is an
 * action on the layer itself, so it depends on the layer being in the running scene.
 */
#include "core/app/LaunchScene.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "menus/GameHeadphoneLayer.h"

eng::Scene* LaunchScene::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (LaunchScene* layer = create()) scene->addChild(layer);
    return scene;
}

LaunchScene* LaunchScene::create() { return eng::createAutoreleased<LaunchScene>(); }

bool LaunchScene::init() {
    if (!eng::Layer::init()) return false;
    eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    if (eng::Sprite* image = eng::Sprite::create("luanch_image.png")) {
        image->setPosition({visible.width * 0.5f, visible.height * 0.5f});
        addChild(image);
        eng::Size size = image->getContentSize();
        // The larger ratio wins: a 1280 x 960 image on 1136 x 640 gets 0.8875, not 0.667, and
        // becomes 1136 x 852 with the extra height cut off. An empty image would divide by zero.
        if (size.width > 0 && size.height > 0) {
            // Cover the screen and crop the longer side; never letter-box.
            image->setScale(std::max(visible.width / size.width, visible.height / size.height));
        }
    } else {
        // A missing image is only logged; the timer below still leads on to the notice.
        eng::log("LaunchScene: \"luanch_image.png\" is missing from the assets");
    }
    runAction(eng::Sequence::create(eng::DelayTime::create(kShowSeconds), eng::CallFunc::create([] {
        // A scene already runs, so the notice is pushed above this one.
        eng::Director::getInstance()->runWithScene(GameHeadphoneLayer::createScene());
    })));
    return true;
}

bool LaunchScene::addDownObbUI() { return false; }

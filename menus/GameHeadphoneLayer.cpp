/*
 * Shows a timed notice screen and uses the wait to get the next screens' assets ready. createScene
 * makes the layer, init passes to loadHeadphoneUI, and that one method lays out the scene file,
 * reads the sprite sheets, requests the musics and queues the delayed fade to GameStartLayer. A
 * scene file that can't be loaded leaves the picture out, but the loading and the fade still go
 * ahead.
 */
#include "menus/GameHeadphoneLayer.h"

#include <algorithm>

#include "core/tables/TextMgr.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/Actions.h"
#include "engine/nodes/Transition.h"
#include "engine/platform/AudioEngine.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Text.h"
#include "menus/GameStartLayer.h"

eng::Scene* GameHeadphoneLayer::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (GameHeadphoneLayer* layer = create()) scene->addChild(layer);
    return scene;
}

GameHeadphoneLayer* GameHeadphoneLayer::create() { return eng::createAutoreleased<GameHeadphoneLayer>(); }

bool GameHeadphoneLayer::init() { return eng::Layer::init() && loadHeadphoneUI(); }

void GameHeadphoneLayer::loadResources() {}

bool GameHeadphoneLayer::loadHeadphoneUI() {
    const char* file = "res/scene/GameLoading.csb";
    auto* director = eng::Director::getInstance();
    const eng::Size visible = director->getVisibleSize();
    eng::Node* root = GameHelper::createCsb(file);
    if (root) {
        root->setContentSize(visible);
        eng::ui::Helper::doLayout(root);
        if (eng::ActionTimeline* timeline = GameHelper::createActionTimeline(file, "", true)) root->runAction(timeline);
    }

    auto* frames = eng::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("res/gaming/ui/lottery.plist", "res/gaming/ui/lottery.png");
    frames->addSpriteFramesWithFile("res/gaming/ui/menu1.plist", "res/gaming/ui/menu1.png");
    frames->addSpriteFramesWithFile("res/gaming/ui/menu3.plist", "res/gaming/ui/menu3.png");
    if (root) addChild(root);

    const std::vector<int> pets = GameHelper::getRolePetIdSort();
    // At most ten player sheets are read, taken from the front of the sorted list, so the order of
    // getRolePetIdSort decides which ones are ready early.
    for (size_t i = 0; i < pets.size() && i < 10; ++i) {
        const std::string sheet = formatString("res/Player/Player%d", pets[i]);
        frames->addSpriteFramesWithFile(sheet + ".plist", sheet + ".png");
    }
    for (int n = 1; n <= GameHelper::kLevelCount; ++n) {
        eng::AudioEngine::preload(formatString("backgroundMusic/LevelBackground%d.mp3", n), [](bool) {});
    }

    if (eng::Node* panel = GameHelper::getChild(root, "BgPanel")) {
        // The larger ratio makes the 1136 x 640 panel cover the view with no bare edge: at 1280 x
        // 640 the ratios are 1.127 and 1.0, so 1.127 is used.
        panel->setScale(std::max(visible.width / 1136.0f, visible.height / 640.0f));
    }
    if (eng::Node* maxim = GameHelper::getChild(root, "t_maxim")) maxim->setVisible(false);
    if (eng::Node* plate = GameHelper::getChild(root, "t_plateNumber")) plate->setVisible(false);

    runAction(eng::Sequence::create(eng::DelayTime::create(kShowSeconds), eng::CallFunc::create([] {
        // The title scene is built inside the callback, once the delay has passed, and not while
        // this layer is still being set up.
        eng::Director::getInstance()->replaceScene(
            eng::TransitionFade::create(kFadeSeconds, GameStartLayer::createScene()));
    })));

    // The search starts at this layer, so it finds the text only after root has been added as a
    // child above.
    if (auto* message = dynamic_cast<eng::ui::Text*>(GameHelper::getChild(this, "MsgText"))) {
        message->setString(TextMgr::VALUE("TID_HEADPHONE_MSG"));
    }
    return true;
}

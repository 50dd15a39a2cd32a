/*
 * Builds the title screen from its scene file and lets a press through only once the opening
 * animation has reported its end. init loads the tree, which starts the "In" animation and the
 * looping music and hooks the root widget to buttonCallBack. The "inOver" frame event then sets
 * the flag of that name; buttonCallBack checks it, clears it, stops the music and fades to the
 * next scene.
 */
#include "menus/GameStartLayer.h"

#include <algorithm>

#include "core/media/SoundMgr.h"
#include "core/platform/JavaBridge.h"
#include "core/services/AdsMgr.h"
#include "core/tables/TextMgr.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/nodes/Transition.h"
#include "engine/platform/Device.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/scenefile/CSLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Text.h"
#include "menus/GameMenuScene.h"

namespace {
const char* const kStartFile = "res/scene/GameStart.csb";
}

// A layer that can't be created leaves the scene empty rather than making this return null.
eng::Scene* GameStartLayer::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (GameStartLayer* layer = create()) scene->addChild(layer);
    return scene;
}

GameStartLayer* GameStartLayer::create() { return eng::createAutoreleased<GameStartLayer>(); }

GameStartLayer::~GameStartLayer() {
    // Ads start only once the boot screens are over.
    AdsMgr::getInstance()->initAds();
    __Notification::registerUserNotificationSettings();
}

bool GameStartLayer::init() {
    if (!eng::Layer::init()) return false;
    visibleSize = eng::Director::getInstance()->getVisibleSize();
    startLottery();
    loadGameStartUI();

    // Added after the title tree with the same default z-order, so the badge is drawn above it.
    if (eng::Device::getCurrentLanguage() == eng::LanguageType::Chinese) {
        eng::ui::Button* badge = eng::ui::Button::create("res/common/8+.png");
        addChild(badge);
        badge->setPosition({visibleSize.width - 80, 100});
        badge->setScale(0.4f);
        badge->addTouchEventListener([badge](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            using T = eng::ui::Widget::TouchEventType;
            if (type == T::BEGAN) {
                badge->setScale(0.35f);
            } else if (type == T::CANCELED) {
                // A touch that slides off the badge ends as CANCELED: the size comes back and the
                // page does not open.
                badge->setScale(0.4f);
            } else if (type == T::ENDED) {
                badge->setScale(0.4f);
                __Platform::openUrl(kAgeRatingUrl);
            }
        });
    }
    return true;
}

void GameStartLayer::loadGameStartUI() {
    eng::Node* node = GameHelper::createCsb(kStartFile);
    // Without the scene file init still succeeds, but there is no music and no touch handler.
    if (!node) return;
    // The size must be in place before doLayout, which lays the children out against it.
    node->setContentSize(visibleSize);
    eng::ui::Helper::doLayout(node);
    eng::Node* root = node->getChildByName("root");
    // The larger ratio wins, so a 1136 x 640 base covers both axes and the excess runs off one of
    // them: a 1280 x 640 view gives max(1.127, 1.0) = 1.127.
    if (root) root->setScale(std::max(visibleSize.width / 1136.0f, visibleSize.height / 640.0f));

    eng::ActionTimeline* timeline = eng::CSLoader::createTimeline(kStartFile);
    if (timeline) {
        timeline->gotoFrameAndPause(0);
        timeline->play("In", false);
        node->runAction(timeline);
        actionCallback(timeline);
        // The looping clip takes over after a fixed 1.5 s, not on the "inOver" event; the two are
        // timed separately.
        runAction(eng::Sequence::create(eng::DelayTime::create(kBreathingDelay), eng::CallFunc::create([timeline] {
            timeline->play("start_breathing", true);
        })));
    }
    // A missing root needs no test of its own, since dynamic_cast of null gives null.
    if (auto* widget = dynamic_cast<eng::ui::Widget*>(root)) {
        widget->addTouchEventListener([this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
            buttonCallBack(sender, type);
        });
    }
    startMusicId = SoundMgr::getInstance()->playMusic("effect/startBg.mp3", true);
    addChild(node);

    if (auto* start = dynamic_cast<eng::ui::Text*>(GameHelper::getChild(node, "StartText"))) {
        start->setString(TextMgr::VALUE("TID_START_TEXT"));
        // One cycle lasts 1.8 s: 0.8 s to scale 1.1 at full opacity, 0.1 s rest, 0.8 s to 0.85 at
        // opacity 50, 0.1 s rest. The targets are absolute, so repeats do not drift.
        start->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::EaseOut::create(eng::Spawn::create(eng::ScaleTo::create(0.8f, 1.1f), eng::FadeTo::create(0.8f, 255)), 1.5f),
            eng::DelayTime::create(0.1f),
            eng::EaseOut::create(eng::Spawn::create(eng::ScaleTo::create(0.8f, 0.85f), eng::FadeTo::create(0.8f, 50)), 1.5f),
            eng::DelayTime::create(0.1f))));
    }
}

void GameStartLayer::actionCallback(eng::ActionTimeline* timeline) {
    if (!timeline) return;
    timeline->setFrameEventCallFunc([this](eng::Frame* frame) {
        auto* event = dynamic_cast<eng::EventFrame*>(frame);
        // The one place that sets inOver, so the "In" clip has to fire this event for the screen
        // to accept a press.
        if (event && event->getEvent() == "inOver") inOver = true;
    });
}

void GameStartLayer::buttonCallBack(eng::Ref*, eng::ui::Widget::TouchEventType type) {
    if (type != eng::ui::Widget::TouchEventType::BEGAN || !inOver) return;
    // Cleared first, so another press during the fade cannot replace the scene a second time.
    inOver = false;
    SoundMgr* sound = SoundMgr::getInstance();
    // Tested before the cast below, which would turn -1 into a huge unsigned id.
    if (startMusicId >= 0) {
        sound->setLoop(startMusicId, false);
        sound->stopEffect(static_cast<unsigned>(startMusicId), "");
    }
    sound->playEffect("effect/start.mp3", false);
    eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(kFadeSeconds, GameMenuScene::createScene()));
}

void GameStartLayer::lotteryDraw() {
    numberPool.clear();
    for (int n = 1; n <= 33; ++n) numberPool.push_back(n);
    std::vector<int> drawn;
    for (int i = 0; i < 6; ++i) {
        const size_t index = eng::Random::nextU32() % numberPool.size();
        drawn.push_back(numberPool[index]);
        numberPool.erase(numberPool.begin() + static_cast<long>(index));
    }
    std::sort(drawn.begin(), drawn.end(), SortByM1);
}

void GameStartLayer::startLottery() {
    for (int i = 0; i < 5; ++i) lotteryDraw();
}

bool GameSelectLevelLayer::init() {
    if (!eng::Layer::init()) return false;
    visibleSize = eng::Director::getInstance()->getVisibleSize();
    return true;
}

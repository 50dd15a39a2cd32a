/*
 * Builds the achievement scene and handles a button release in two steps: buttonCallBack stores
 * the button's tag in pressedTag and starts the press animations, then onFrameEvent acts on that
 * tag when the frame's animation raises "actionOver". The action follows pressedTag, not the
 * animation that finished, so a later release replaces an earlier choice that has not run yet.
 * Scene nodes are held as plain pointers, and one that was not found stays null and is skipped. If
 * the scene itself cannot be loaded, init still succeeds and the layer shows nothing.
 */
#include "social/GameAchievementLayer.h"

#include <string>

#include "core/ui/AddMade.h"
#include "core/ui/GameHelper.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/scenefile/CSLoader.h"
#include "engine/ui/Helper.h"
#include "social/GameRankLayer.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;

constexpr const char* kScreen = "GameAchievement";
constexpr const char* kFramePress = "res/scene/pree_btn_frame.csb";
constexpr const char* kBackPress = "res/scene/pree_btn_back.csb";
constexpr const char* kRankPress = "res/scene/pree_btn_rank.csb";

// A null root gives null, so lookups can be chained: without a "root" node the frames and buttons
// looked up under it are null too.
template <typename T>
T* find(eng::Node* root, const std::string& name) {
    return root ? GameHelper::findWidget<T>(root, name, kScreen) : nullptr;
}

}  // namespace

GameAchievementLayer* GameAchievementLayer::create() { return eng::create<GameAchievementLayer>(); }

GameAchievementLayer::~GameAchievementLayer() = default;

bool GameAchievementLayer::init() {
    if (!eng::Layer::init()) return false;
    visibleSize = eng::Director::getInstance()->getVisibleSize();
    loadGameAchievementUI();
    return true;
}

void GameAchievementLayer::loadGameAchievementUI() {
    eng::Node* sceneRoot = GameHelper::createCsb(kSceneFile);
    if (!sceneRoot) {
        eng::log("%s: no \"%s\"; the screen is empty", kScreen, kSceneFile);
        return;
    }
    // The size has to be set before doLayout, which places the children against it.
    sceneRoot->setContentSize(visibleSize);
    eng::ui::Helper::doLayout(sceneRoot);
    eng::Node* root = find<eng::Node>(sceneRoot, "root");
    // The touch target is the "button" widget inside the frame node; the press animation runs on
    // the frame itself.
    auto bind = [this](eng::Node* frame, int tag) {
        auto* button = find<eng::ui::Widget>(frame, "button");
        if (!button) return;
        button->setTag(tag);
        button->addTouchEventListener([this](eng::Ref* sender, TouchType type) { buttonCallBack(sender, type); });
    };
    backFrame = find<eng::Node>(root, "b_back_frame");
    backButton = find<eng::Node>(root, "b_back");
    bind(backFrame, kTagBack);
    rankFrame = find<eng::Node>(root, "b_rank_frame");
    rankButton = find<eng::Node>(root, "b_rank");
    bind(rankFrame, kTagRank);
    if (eng::ActionTimeline* timeline = eng::CSLoader::createTimeline(kSceneFile)) {
        sceneRoot->runAction(timeline);
        timeline->play("in", false);
    }
    addChild(sceneRoot);
}

void GameAchievementLayer::buttonCallBack(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (type != TouchType::ENDED || !button) return;
    pressedTag = button->getTag();
    if (pressedTag == kTagRank) {
        // The event handler goes on the frame's timeline alone. The animation of rankButton runs
        // beside it without one, so one release acts once.
        if (rankFrame) actionCallback(GameHelper::runButtonAction(rankFrame, kFramePress));
        if (rankButton) GameHelper::runButtonAction(rankButton, kRankPress);
    } else if (pressedTag == kTagBack) {
        if (backFrame) actionCallback(GameHelper::runButtonAction(backFrame, kFramePress));
        if (backButton) GameHelper::runButtonAction(backButton, kBackPress);
    }
}

void GameAchievementLayer::actionCallback(eng::ActionTimeline* timeline) {
    if (!timeline) return;
    timeline->setFrameEventCallFunc([this](eng::Frame* frame) { onFrameEvent(frame); });
}

void GameAchievementLayer::onFrameEvent(eng::Frame* frame) {
    auto* event = dynamic_cast<eng::EventFrame*>(frame);
    if (!event || event->getEvent() != "actionOver") return;
    if (pressedTag == kTagRank) {
        // A second Rank release while the first animation runs opens no second leaderboard.
        for (eng::Node* child : getChildren()) {
            if (dynamic_cast<GameRankLayer*>(child)) return;
        }
        addMade(this, GameRankLayer::create(), 0, -1, kScreen, {});  // nothing was locked
    } else if (pressedTag == kTagBack) {
        // The release comes last because it may destroy this object; no member may be touched
        // after it.
        retain();  // removed inside its own button's timeline
        removeFromParentAndCleanup(true);
        release();
    }
}

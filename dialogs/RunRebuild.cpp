/*
 * Swaps the running scene for a new one that holds a freshly made play layer. The old layer is
 * silenced first, then a layer is made for the play mode in the save data, and the fade leads
 * either to the new scene or, when no layer came out, to the loading scene.
 */
#include "dialogs/RunRebuild.h"

#include "chartmode/GameMapsLayer2.h"
#include "core/save/UserData.h"
#include "core/ui/SceneTags.h"
#include "engine/base/Log.h"
#include "engine/nodes/Transition.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "run/GameLoadingScene.h"
#include "run/GameMapsLayer.h"

namespace run_rebuild {

namespace {

constexpr int kChartMode = 2;
constexpr float kFade = 1.0f;

// Every listener of the run's event names goes, by name, before the new layer registers its own.
void silenceOldLayer(eng::Scene* scene) {
    eng::Node* old = scene ? scene->getChildByTag(kPlayLayerTag) : nullptr;
    // The cast picks the layer class, since each has its own removeMessageListening; without a
    // scene or a tagged child both casts give null and nothing happens.
    if (auto* song = dynamic_cast<GameMapsLayer*>(old)) {
        song->removeMessageListening();
    } else if (auto* chart = dynamic_cast<GameMapsLayer2*>(old)) {
        chart->removeMessageListening();
    }
}

RunLayer* makeLayer(const RunLayer& kept) {
    if (UserData::getInstance()->playMode == kChartMode) {
        GameMapsLayer2* chart = GameMapsLayer2::create(kept.level());
        if (chart) chart->setNotes(kept.chartNotes(), kept.chartTempos());
        return chart;
    }
    return GameMapsLayer::create(kept.level());
}

}  // namespace

bool rebuild(const RunLayer& kept, Autoplay autoplay) {
    eng::Director* director = eng::Director::getInstance();
    silenceOldLayer(director->getRunningScene());
    eng::Scene* scene = eng::Scene::create();
    scene->setTag(kRunSceneTag);
    RunLayer* layer = makeLayer(kept);
    if (!layer) {
        eng::log("RunRebuild: the level cannot be played again; back to the menu");
        director->replaceScene(eng::TransitionFade::create(kFade, GameLoadingScene::createScene(false, true)));
        return false;
    }
    scene->addChild(layer, 0, kPlayLayerTag);
    // Set only once the layer exists, so a failed rebuild leaves the autoplay setting as it was.
    if (autoplay == Autoplay::SwitchOff) UserData::getInstance()->setIsTest(false);
    director->replaceScene(eng::TransitionFade::create(kFade, scene));
    return true;
}

}  // namespace run_rebuild

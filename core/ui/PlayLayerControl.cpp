/*
 * Looks the layer up by tag, then checks by cast that it implements the interface.
 */
#include "core/ui/PlayLayerControl.h"

#include "core/ui/SceneTags.h"
#include "engine/scene/Scene.h"

PlayLayerControl* playLayerOf(eng::Scene* scene) {
    if (!scene || scene->getTag() != kRunSceneTag) return nullptr;
    return dynamic_cast<PlayLayerControl*>(scene->getChildByTag(kPlayLayerTag));
}

// GameHelper: widget lookup, pixel colours, the pause query and the screen-size scale.
#include <cstdint>

#include "core/ui/GameHelper.h"
#include "core/ui/PlayLayerControl.h"
#include "core/ui/SceneTags.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {

// Depth-first search below node, which must not be null and is not tested itself. A child is
// compared before its own subtree, and that whole subtree before the next sibling, so a deep match
// under the first child wins over a direct second child.
eng::Node* findFirst(eng::Node* node, const std::string& name) {
    for (eng::Node* child : node->getChildren()) {
        if (child->getName() == name) return child;
        if (eng::Node* found = findFirst(child, name)) return found;
    }
    return nullptr;
}

}  // namespace

// Appends in the same depth-first order that getChild searches, leaving node itself out. out is
// not cleared first, which lets the recursion share one list.
void GameHelper::getChildren(eng::Node* node, std::vector<eng::Node*>& out) {
    if (!node) return;
    for (eng::Node* child : node->getChildren()) {
        out.push_back(child);
        getChildren(child, out);
    }
}

eng::Node* GameHelper::getChild(eng::Node* node, const std::string& name) {
    return node ? findFirst(node, name) : nullptr;
}

void GameHelper::logMissingWidget(eng::Node* root, eng::Node* found, const std::string& name,
                                  const std::string& screen) {
    // The log names the place by screen, or by the root's description when screen is empty.
    const std::string where = !screen.empty() ? screen : root ? root->getDescription() : "no root";
    if (found) {
        eng::log("%s: widget \"%s\" is a %s, not of the expected kind", where.c_str(), name.c_str(),
                 found->getDescription().c_str());
    } else {
        eng::log("%s: no widget \"%s\"", where.c_str(), name.c_str());
    }
}

eng::Vec2 GameHelper::nodeToParentSpace(eng::Node* reference, eng::Node* node) {
    if (!reference || !node) return {};
    // A position is relative to the parent, so the parent converts it; a node without one has its
    // position taken as world.
    eng::Vec2 world = node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition())
                                        : node->getPosition();
    eng::Vec2 p = reference->convertToNodeSpace(world);
    if (p.x < 0) p.x = 0;
    if (p.y < 0) p.y = 0;
    return p;
}

eng::Color4B GameHelper::getImagePointRGB(eng::Vec2 point, eng::Image* image) {
    const eng::Color4B none(0, 0, 0, 0);
    if (!image || image->getWidth() <= 0) return none;
    const int64_t x = static_cast<int64_t>(point.x);
    const int64_t y = static_cast<int64_t>(point.y);
    // Image rows are counted from the other end than y: height 640 and y 100 give row 541.
    const int64_t row = image->getHeight() - y + 1;
    if (row >= 1136) return none;
    const int64_t offset = (x + row * image->getWidth()) * 4 - 4;
    // Four bytes per pixel; an offset outside the data answers the transparent colour instead of
    // reading there.
    if (offset < 0 || offset + 4 > static_cast<int64_t>(image->getDataLen())) return none;
    const unsigned char* p = image->getData() + offset;
    return {p[0], p[1], p[2], p[3]};
}

void GameHelper::setNodeRGB(eng::Node* reference, eng::Node* node, eng::Image* image) {
    if (!node) return;
    eng::Color4B c = getImagePointRGB(nodeToParentSpace(reference, node), image);
    node->setColor({c.r, c.g, c.b});
    // Without a usable pixel the alpha is 0, so the node turns invisible.
    node->setOpacity(c.a);
}

bool GameHelper::getIsGamePause() {
    if (eng::UserDefault::getInstance()->getIntegerForKey("IS_INGAME", 0) == 0) return true;
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // Tested here too, because a null from playLayerOf would not tell another scene (not paused)
    // from a run scene without its layer (paused).
    if (!scene || scene->getTag() != kRunSceneTag) return false;
    PlayLayerControl* layer = playLayerOf(scene);
    return layer ? layer->isGamePaused() : true;
}

void GameHelper::setScaleByScreenSize(eng::Node* node) {
    if (!node) return;
    eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    // Height a 1136:640 screen of this width would have. At 1136x568 it is 640, so the scale is
    // 0.8875; taller screens leave the node's scale alone.
    float a = visible.width * 640.0f / 1136.0f;
    if (visible.height < a) node->setScale(visible.height / a);
}

void GameHelper::swallowTouches(eng::Node* dialog) {
    if (!dialog) return;
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Answering true claims the touch for this listener.
    listener->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    dialog->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, dialog);
}

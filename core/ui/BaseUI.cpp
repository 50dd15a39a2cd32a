/*
 * Takes a picture of a node behind a busy overlay. The request checks the node and the running
 * scene, then leaves the work to an action on the overlay, so it depends on the overlay staying
 * until the delay ends. That action removes the overlay, draws the node into a texture and has the
 * texture write the file.
 */
#include "core/ui/BaseUI.h"

#include <memory>

#include "core/ui/GameHelper.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {

constexpr float kCaptureDelay = 0.8f;

}  // namespace

void BaseUI::saveToFile(eng::Node* node, const std::string& fileName, SaveCallback callback,
                        std::function<void()> failed) {
    auto* director = eng::Director::getInstance();
    eng::Scene* scene = director->getRunningScene();
    if (!node || !scene) {
        eng::log("saveToFile(\"%s\"): %s; nothing captured", fileName.c_str(),
                 node ? "no running scene" : "no node");
        if (failed) failed();
        return;
    }
    // Held by the capture step and let go with it, also when the overlay goes (a scene change)
    // before the step has run.
    node->retain();
    std::shared_ptr<eng::Node> held(node, [](eng::Node* n) { n->release(); });

    eng::LayerColor* overlay = GameHelper::addBusyOverlay(scene, 160, true);

    overlay->runAction(eng::Sequence::create(
        eng::DelayTime::create(kCaptureDelay), eng::CallFunc::create([overlay, held, fileName, callback, failed] {
            eng::Node* target = held.get();
            // The overlay goes before the drawing: it is a child of the running scene, so it would
            // be in the picture if that scene were the node captured.
            overlay->removeFromParentAndCleanup(true);
            const eng::Size size = target->getContentSize();
            // The casts drop fractions: a node 320.7 wide gives a texture 320 pixels wide.
            eng::RenderTexture* texture = eng::RenderTexture::create(static_cast<int>(size.width),
                                                                     static_cast<int>(size.height));
            if (texture) {
                const eng::Vec2 anchor = target->getAnchorPoint();
                texture->begin();
                // The anchor is zeroed just for the drawing and put back afterwards. A 400 by 200
                // node anchored at its centre would otherwise be drawn 200 further left and 100
                // further down.
                target->setAnchorPoint({0, 0});
                texture->visit(target);
                texture->end();
                const bool written = texture->saveToFile(fileName, eng::RenderTexture::Format::PNG, true, callback);
                target->setAnchorPoint(anchor);
                if (!written) {
                    eng::log("saveToFile(\"%s\"): the file cannot be written; nothing saved", fileName.c_str());
                    if (failed) failed();
                }
            } else {
                eng::log("saveToFile(\"%s\"): the node has no size; nothing captured", fileName.c_str());
                if (failed) failed();
            }
        })));
}

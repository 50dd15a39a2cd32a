/*
 * Runs two scenes side by side for a set time, then has the Director replace the transition with
 * the incoming one. onEnter() turns input off, starts the incoming scene and calls
 * startTransition(), which subclasses override; whatever they run has to end in finish(). onExit()
 * turns input back on and completes the exit and enter calls of the two scenes. Both are held by
 * reference, not as children, so drawing and lifecycle calls are passed to them by hand.
 */
#include "engine/nodes/Transition.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Layer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace eng {

TransitionScene* TransitionScene::create(float duration, Scene* scene) {
    return createWith<TransitionScene>([&](TransitionScene& made) { return made.initWithDuration(duration, scene); });
}

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    if (!scene) {
        log("TransitionScene: no scene to go to");
        return false;
    }
    if (!Scene::init()) return false;
    duration_ = duration;
    inScene_ = scene;
    // Retained before the checks below, so the destructor's release is matched even when init
    // fails.
    inScene_->retain();
    outScene_ = Director::getInstance()->getRunningScene();
    if (outScene_ == inScene_) {
        log("TransitionScene: the scene to go to is already running");
        // No reference was taken through this pointer yet, so it is cleared to keep the destructor
        // from releasing one too many.
        outScene_ = nullptr;
        return false;
    }
    if (outScene_) outScene_->retain();
    return true;
}

TransitionScene::~TransitionScene() {
    if (inScene_) inScene_->release();
    if (outScene_) outScene_->release();
}

std::vector<Scene*> TransitionScene::getScenesDrawnWithin() const {
    std::vector<Scene*> scenes;
    // The outgoing scene comes first, so the incoming one is painted over it when both are
    // visible.
    if (outScene_ && outScene_->isVisible()) scenes.push_back(outScene_);
    if (inScene_->isVisible()) scenes.push_back(inScene_);
    return scenes;
}

bool TransitionScene::visitChildren(Renderer& renderer, const AffineTransform& nodeToCanvas) {
    // The scenes are not children: each stands where a scene of its own would, at the root.
    for (Scene* scene : getScenesDrawnWithin()) renderer.visit(scene, nodeToCanvas);
    renderer.drawChildren(this, nodeToCanvas, true);
    renderer.drawChildren(this, nodeToCanvas, false);
    return true;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    getEventDispatcher()->setInputEnabled(false);
    // Kept for cleanup(), which passes the call on to the outgoing scene only if this was true.
    sendCleanupToScene_ = Director::getInstance()->isSendCleanupToScene();
    if (outScene_) outScene_->onExitTransitionDidStart();
    inScene_->onEnter();
    startTransition();
}

void TransitionScene::startTransition() {
    runAction(Sequence::create(DelayTime::create(duration_), CallFunc::create([this] { finish(); }), nullptr));
}

void TransitionScene::hideOutShowIn() {
    inScene_->setVisible(true);
    if (outScene_) outScene_->setVisible(false);
}

void TransitionScene::finish() {
    inScene_->setVisible(true);
    // Position, scale and rotation go back to neutral, so nothing a transition animated stays on
    // the scene after the handover.
    inScene_->setPosition(Vec2::ZERO);
    inScene_->setScale(1.0f);
    inScene_->setRotation(0);
    if (outScene_) {
        outScene_->setVisible(false);
        outScene_->setPosition(Vec2::ZERO);
        outScene_->setScale(1.0f);
        outScene_->setRotation(0);
    }
    Director::getInstance()->replaceScene(inScene_);
}

void TransitionScene::onExit() {
    Scene::onExit();
    getEventDispatcher()->setInputEnabled(true);
    // The outgoing scene kept running during the transition, so its exit is due here, unless
    // something has already stopped it.
    if (outScene_ && outScene_->isRunning()) outScene_->onExit();
    inScene_->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (sendCleanupToScene_ && outScene_) outScene_->cleanup();
}

TransitionFade* TransitionFade::create(float duration, Scene* scene) {
    return create(duration, scene, Color3B::BLACK);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    return createWith<TransitionFade>(
        [&](TransitionFade& made) { return made.initWithDuration(duration, scene, color); });
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color) {
    color_ = color;
    return TransitionScene::initWithDuration(duration, scene);
}

// Replaces the base version without calling it, so finish() is scheduled once. For a duration of 1
// second, the layer fades in for 0.5, the scenes swap while it covers them, and it fades out for
// 0.5.
void TransitionFade::startTransition() {
    // Hidden until the swap, as it would otherwise be drawn over the outgoing scene from the
    // start.
    inScene_->setVisible(false);
    fadeLayer_ = LayerColor::create(Color4B(color_, 0));
    addChild(fadeLayer_, 2);
    fadeLayer_->runAction(Sequence::create(FadeIn::create(duration_ / 2),
                                           CallFunc::create([this] { hideOutShowIn(); }),
                                           FadeOut::create(duration_ / 2),
                                           CallFunc::create([this] { finish(); }), nullptr));
}

}  // namespace eng

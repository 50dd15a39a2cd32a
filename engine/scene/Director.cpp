/*
 * Runs one frame per mainLoop call and swaps scenes at the start of a frame. Replacing, pushing
 * and popping edit the retained stack and note the wanted scene; setNextScene does the exit and
 * enter when the next frame begins. The running scene has a reference of its own, so it outlives
 * its removal from the stack. end() likewise leaves a request that the next mainLoop turns into a
 * purge. The size setters pass through updateResolution, which derives the scales and the visible
 * rectangle that the two coordinate conversions read.
 */
#include "engine/scene/Director.h"

#include <algorithm>

#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/base/Singleton.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace eng {

Director* Director::getInstance() {
    return Singleton<Director>::get([] { return new Director(); });
}

void Director::destroyInstance() {
    Director* director = Singleton<Director>::peek();
    if (!director) return;
    director->purge();
    // Break the node ↔ manager references so everything left can be freed.
    director->eventDispatcher_->removeAllEventListeners();
    director->actionManager_->removeAllActions();
    director->scheduler_->unscheduleAll();
    AutoreleasePool::getInstance()->clear();
    // The instance stays registered until here, so an exit callback or destructor that calls
    // getInstance() during the teardown still gets this one instead of making a second.
    Singleton<Director>::take();
    director->release();
}

Director::Director() {
    scheduler_ = new Scheduler();
    actionManager_ = new ActionManager();
    eventDispatcher_ = new EventDispatcher();
    updateResolution();
}

// Each node retains the three managers itself, so these releases don't pull them from under a node
// that outlives the director.
Director::~Director() {
    if (view_) view_->release();
    eventDispatcher_->release();
    actionManager_->release();
    scheduler_->release();
}

// ---- Resolution

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) {
        log("Director::setDesignResolutionSize: %gx%g is not a size: ignored", width, height);
        return;
    }
    designSize_ = Size(width, height);
    policy_ = policy;
    updateResolution();
}

void Director::setFrameSize(float width, float height) {
    if (width <= 0 || height <= 0) {
        log("Director::setFrameSize: %gx%g is not a size: ignored", width, height);
        return;
    }
    frameSize_ = Size(width, height);
    updateResolution();
}

// Derives everything from the design size, frame size and policy, so it must run after any of them
// changes. The setters turn away zero and negative sizes, which would break the divisions.
void Director::updateResolution() {
    float sx = frameSize_.width / designSize_.width;
    float sy = frameSize_.height / designSize_.height;
    winSize_ = designSize_;
    switch (policy_) {
        case ResolutionPolicy::EXACT_FIT:
            break;
        case ResolutionPolicy::NO_BORDER:
            // The larger scale fills the frame and cuts off part of the design. Design 1000x500 on
            // a 1000x1000 frame gives scales 1 and 2, so 2 is used; the visible size is 500x500
            // and its origin (250, 0).
            sx = sy = std::max(sx, sy);
            break;
        case ResolutionPolicy::SHOW_ALL:
            // The smaller scale fits the whole design into the frame; the same sizes give 1, and
            // the visible size stays 1000x500.
            sx = sy = std::min(sx, sy);
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            sy = sx;
            // The width keeps its design value and the height follows the frame: design 1136x640
            // on 2272x1536 gives scale 2 and a height of 768.
            winSize_.height = frameSize_.height / sx;
            break;
        case ResolutionPolicy::FIXED_HEIGHT:
            sx = sy;
            winSize_.width = frameSize_.width / sy;
            break;
    }
    scaleX_ = sx;
    scaleY_ = sy;
    if (policy_ == ResolutionPolicy::NO_BORDER) {
        visibleSize_ = Size(frameSize_.width / sx, frameSize_.height / sy);
        visibleOrigin_ = Vec2((winSize_.width - visibleSize_.width) / 2, (winSize_.height - visibleSize_.height) / 2);
    } else {
        visibleSize_ = winSize_;
        visibleOrigin_ = Vec2::ZERO;
    }
}

// Flips y within the visible area and adds its origin. With origin (250, 0) and visible size
// 500x500, view point (10, 20) becomes (260, 480); convertToUI turns that back into (10, 20).
Vec2 Director::convertToGL(const Vec2& viewPoint) const {
    return Vec2(visibleOrigin_.x + viewPoint.x, visibleOrigin_.y + visibleSize_.height - viewPoint.y);
}

Vec2 Director::convertToUI(const Vec2& scenePoint) const {
    return Vec2(scenePoint.x - visibleOrigin_.x, visibleOrigin_.y + visibleSize_.height - scenePoint.y);
}

void Director::setOpenGLView(GLView* view) {
    if (view == view_) return;
    if (view) view->retain();
    if (view_) view_->release();
    view_ = view;
    if (view_) setFrameSize(view_->getFrameSize().width, view_->getFrameSize().height);
}

// ---- Scenes

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("Director::runWithScene: null scene: ignored");
        return;
    }
    pushScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director::replaceScene: null scene: ignored");
        return;
    }
    if (scenes_.empty()) {
        runWithScene(scene);
        return;
    }
    if (scene == nextScene_) return;
    if (nextScene_) {
        // A change asked for earlier in this frame never ran; the newer one wins.
        if (nextScene_->isRunning()) nextScene_->onExit();
        nextScene_->cleanup();
        nextScene_ = nullptr;
    }
    // The stack's reference passes from the old top to the new scene. If the old top is on screen,
    // runningScene_ still keeps it alive until setNextScene has exited it.
    scene->retain();
    scenes_.back()->release();
    scenes_.back() = scene;
    sendCleanupToScene_ = true;
    nextScene_ = scene;
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        log("Director::pushScene: null scene: ignored");
        return;
    }
    // The covered scene stays on the stack and comes back later, so its actions and timers must
    // survive its exit.
    sendCleanupToScene_ = false;
    scene->retain();
    scenes_.push_back(scene);
    nextScene_ = scene;
}

void Director::popScene() {
    if (scenes_.empty()) {
        log("Director::popScene: no scene to pop");
        return;
    }
    Scene* top = scenes_.back();
    scenes_.pop_back();
    // nextScene_ holds no reference, so it is cleared before the release that may destroy the
    // scene.
    if (top == nextScene_) nextScene_ = nullptr;
    top->release();
    if (scenes_.empty()) {
        end();
        return;
    }
    sendCleanupToScene_ = true;
    nextScene_ = scenes_.back();
}

void Director::popToRootScene() {
    if (scenes_.size() <= 1) return;
    while (scenes_.size() > 1) {
        Scene* top = scenes_.back();
        scenes_.pop_back();
        // The running scene is left for setNextScene to exit and clean up; the others are finished
        // here because they leave the stack without passing through it.
        if (top != runningScene_) {
            if (top->isRunning()) top->onExit();
            top->cleanup();
        }
        top->release();
    }
    sendCleanupToScene_ = true;
    nextScene_ = scenes_.back();
}

void Director::end() {
    purgeRequested_ = true;
}

void Director::setNextScene() {
    if (nextScene_ == runningScene_) {  // a push undone by a pop before it ran
        nextScene_ = nullptr;
        return;
    }
    // Read before the swap, because the release of the previous scene below may destroy it.
    const bool runningIsTransition = runningScene_ && runningScene_->isTransition();
    const bool nextIsTransition = nextScene_ && nextScene_->isTransition();
    // A transition takes over a scene that is still running; it exits that scene itself.
    if (!nextIsTransition && runningScene_) {
        runningScene_->onExitTransitionDidStart();
        runningScene_->onExit();
        if (sendCleanupToScene_) runningScene_->cleanup();
    }
    Scene* previous = runningScene_;
    runningScene_ = nextScene_;
    runningScene_->retain();
    nextScene_ = nullptr;
    if (previous) previous->release();
    // After a transition the incoming scene is not entered here, since the transition has already
    // brought it on; entering it again would repeat its callbacks.
    if (!runningIsTransition) {
        runningScene_->onEnter();
        runningScene_->onEnterTransitionDidFinish();
    }
}

void Director::purge() {
    if (runningScene_) {
        if (runningScene_->isRunning()) {
            runningScene_->onExitTransitionDidStart();
            runningScene_->onExit();
        }
        runningScene_->cleanup();
        runningScene_->release();
        runningScene_ = nullptr;
    }
    nextScene_ = nullptr;
    for (Scene* scene : scenes_) scene->release();
    scenes_.clear();
    purgeRequested_ = false;
    ended_ = true;
}

// ---- The loop

void Director::mainLoop() {
    mainLoop(static_cast<float>(animationInterval_));
}

void Director::mainLoop(float dt) {
    // Checked before the animation flag, so a requested end is carried out even while the loop is
    // stopped.
    if (purgeRequested_) {
        purge();
        return;
    }
    if (!animating_ || ended_) return;
    ++totalFrames_;
    deltaTime_ = dt;
    scheduler_->beginFrame();
    actionManager_->beginFrame();

    // The change comes before the updates, so a new scene gets its first actions and timers in the
    // same frame.
    if (nextScene_) setNextScene();
    if (!paused_) {
        actionManager_->update(dt);
        scheduler_->update(dt);
    }
    // Objects that only the pool holds go here, before drawing; whatever a later step or frame
    // needs must be retained by now.
    AutoreleasePool::getInstance()->clear();

    actionManager_->endFrame();
    scheduler_->endFrame();
    if (frameDrawer_ && runningScene_) frameDrawer_(runningScene_);
}

}  // namespace eng

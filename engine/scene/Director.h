// The frame loop and the scene stack. Owns the scheduler, the action manager and the event
// dispatcher. Sizes are design points: the design resolution is mapped onto the frame (the
// screen, in pixels) by a policy; with FIXED_WIDTH the visible width is always the design width
// and the visible height follows the screen's aspect ratio. One instance, the app's.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

class ActionManager;
class EventDispatcher;
class GLView;
class Scene;
class Scheduler;

enum class ResolutionPolicy { EXACT_FIT, NO_BORDER, SHOW_ALL, FIXED_HEIGHT, FIXED_WIDTH };

class Director : public Ref {
public:
    static Director* getInstance();
    // Ends the scenes and drops every listener, action and timer; the next getInstance()
    // starts afresh. For tests and the host's shutdown.
    static void destroyInstance();

    // ---- Resolution
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // The screen in pixels.
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return frameSize_; }
    // The design size after the policy (the size of the scene's world).
    Size getWinSize() const { return winSize_; }
    Size getVisibleSize() const { return visibleSize_; }
    Vec2 getVisibleOrigin() const { return visibleOrigin_; }
    // Frame pixels per design point.
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // View coordinates (design points from the top-left of the visible area, y down) to scene
    // coordinates (y up), and back.
    Vec2 convertToGL(const Vec2& viewPoint) const;
    Vec2 convertToUI(const Vec2& scenePoint) const;

    // The software renderer always draws flat; the setting is kept for the screens that ask
    // for a flat projection before a run.
    enum class Projection { _2D, _3D, CUSTOM, DEFAULT = _3D };
    void setProjection(Projection projection) { projection_ = projection; }
    Projection getProjection() const { return projection_; }

    GLView* getOpenGLView() const { return view_; }
    // Retained. The view's frame size becomes the director's.
    void setOpenGLView(GLView* view);

    // ---- Scenes
    // Runs the first scene; when a scene already runs, pushes this one on top of it.
    void runWithScene(Scene* scene);
    // Replaces the top of the stack (the old scene is exited and cleaned up).
    void replaceScene(Scene* scene);
    // Covers the running scene, which is exited but kept.
    void pushScene(Scene* scene);
    // Back to the scene below; popping the last one ends the director.
    void popScene();
    void popToRootScene();
    // The scene on screen. A change asked for takes effect at the start of the next frame.
    Scene* getRunningScene() const { return runningScene_; }
    Scene* getNextScene() const { return nextScene_; }
    size_t getSceneCount() const { return scenes_.size(); }
    bool isSendCleanupToScene() const { return sendCleanupToScene_; }
    // Ends all scenes at the start of the next frame; the loop then stops for good.
    void end();
    bool isEnded() const { return ended_; }

    // ---- The loop
    // One frame (see docs/architecture.md): the pending scene change, actions, per-frame
    // updates, timers, the autorelease pool, then the frame drawer.
    void mainLoop(float dt);
    // One frame of the animation interval.
    void mainLoop();
    // While stopped, mainLoop does nothing: no time passes, and none is made up afterwards.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // While paused, frames still change scenes and draw, but actions and timers wait.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    uint64_t getTotalFrames() const { return totalFrames_; }
    float getDeltaTime() const { return deltaTime_; }
    void setDisplayStats(bool show) { displayStats_ = show; }
    bool isDisplayStats() const { return displayStats_; }
    // Called with the running scene as the last step of every frame (the renderer).
    void setFrameDrawer(std::function<void(Scene*)> drawer) { frameDrawer_ = std::move(drawer); }

    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_; }

private:
    Director();
    ~Director() override;
    void updateResolution();
    void setNextScene();
    void purge();

    Scheduler* scheduler_ = nullptr;            // owned
    ActionManager* actionManager_ = nullptr;    // owned
    EventDispatcher* eventDispatcher_ = nullptr;  // owned
    GLView* view_ = nullptr;                    // retained

    Size designSize_{1136, 640};
    ResolutionPolicy policy_ = ResolutionPolicy::FIXED_WIDTH;
    Size frameSize_{1136, 640};
    Size winSize_{1136, 640};
    Size visibleSize_{1136, 640};
    Vec2 visibleOrigin_;
    float scaleX_ = 1, scaleY_ = 1;

    std::vector<Scene*> scenes_;  // retained, bottom first
    Scene* runningScene_ = nullptr;  // retained
    Scene* nextScene_ = nullptr;     // non-owning: the top of the stack
    bool sendCleanupToScene_ = false;
    bool purgeRequested_ = false;
    Projection projection_ = Projection::DEFAULT;
    bool ended_ = false;

    bool animating_ = true;
    bool paused_ = false;
    bool displayStats_ = false;
    double animationInterval_ = 1.0 / 60;
    uint64_t totalFrames_ = 0;
    float deltaTime_ = 0;
    std::function<void(Scene*)> frameDrawer_;
};

}  // namespace eng

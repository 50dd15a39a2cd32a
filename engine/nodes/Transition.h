// Scene transitions: a scene that shows the outgoing and the incoming scene for a while, then
// hands over to the incoming one. Both scenes run during it; touches, keys and mouse input are
// off. A renderer draws getScenesDrawnWithin() (those visible) first, then the transition's own
// children (the fade's colour layer) on top. Durations are seconds.
#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Scene.h"

namespace eng {

class LayerColor;

class TransitionScene : public Scene {
public:
    static TransitionScene* create(float duration, Scene* scene);
    bool initWithDuration(float duration, Scene* scene);
    ~TransitionScene() override;

    Scene* getInScene() const { return inScene_; }
    Scene* getOutScene() const { return outScene_; }
    float getDuration() const { return duration_; }
    std::vector<Scene*> getScenesDrawnWithin() const override;
    // Draws the visible scenes, then the transition's own children over them.
    bool visitChildren(Renderer& renderer, const AffineTransform& nodeToCanvas) override;
    bool isTransition() const override { return true; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;

protected:
    friend class Creator;
    TransitionScene() = default;
    // Called when the transition's time is over: the incoming scene takes its place.
    void finish();
    virtual void startTransition();
    void hideOutShowIn();

    Scene* inScene_ = nullptr;   // retained
    Scene* outScene_ = nullptr;  // retained (may be null: the first scene)
    float duration_ = 0;
    bool sendCleanupToScene_ = false;
};

// Fades to a colour (black by default) in the first half, then from it to the new scene.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene);
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);
    bool initWithDuration(float duration, Scene* scene, const Color3B& color);

    const Color3B& getFadeColor() const { return color_; }
    LayerColor* getFadeLayer() const { return fadeLayer_; }

protected:
    friend class Creator;
    TransitionFade() = default;
    void startTransition() override;

private:
    Color3B color_ = Color3B::BLACK;
    LayerColor* fadeLayer_ = nullptr;  // non-owning: a child of this scene
};

}  // namespace eng

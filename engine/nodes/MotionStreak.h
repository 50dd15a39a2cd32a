// A fading trail behind a moving node: each frame it records where it stands (in its
// parent's space) once it has moved at least the minimum segment, and each point fades out
// over the fade time (seconds). Drawn as a strip `stroke` points wide in its colour, the
// texture's average colour when it has one, blended additively. Owned by the scene graph.
#pragma once

#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace eng {

class MotionStreak : public Node {
public:
    // Null (and a log line) when the texture file is missing.
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color, const std::string& path);
    static MotionStreak* create(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture);
    bool initWithFade(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture);
    ~MotionStreak() override;

    void setFastMode(bool fast) { fastMode_ = fast; }
    bool isFastMode() const { return fastMode_; }
    void setStartingPositionInitialized(bool initialized) { startingPositionInitialized_ = initialized; }
    bool isStartingPositionInitialized() const { return startingPositionInitialized_; }
    // Forgets every recorded point.
    void reset() { points_.clear(); }
    void tintWithColor(const Color3B& color) { setColor(color); }
    Texture2D* getTexture() const { return texture_; }
    float getFade() const { return fade_; }
    float getStroke() const { return stroke_; }
    void setStroke(float stroke) { stroke_ = stroke; }
    float getMinSeg() const { return minSeg_; }
    size_t getPointCount() const { return points_.size(); }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToCanvas) override;

protected:
    friend class Creator;
    MotionStreak() = default;

private:
    struct Point {
        Vec2 at;     // in the parent's space
        float life;  // seconds left
    };
    float fade_ = 0, minSeg_ = 0, stroke_ = 0;
    bool fastMode_ = false;
    bool startingPositionInitialized_ = false;
    Texture2D* texture_ = nullptr;  // retained
    Color4F textureAverage_{1, 1, 1, 1};
    std::vector<Point> points_;  // oldest first
};

}  // namespace eng

// A particle emitter from a ".plist" particle file (gravity or radius mode, colours, sizes,
// spins, lifetimes, variances); seconds, points, degrees counter-clockwise. Drawn as textured
// or plain squares, additively when the file says so; its own random source leaves the game's
// draws alone. Owned by the scene graph; removes itself after its last particle when asked.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/base/Value.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace eng {

class ParticleSystem : public Node {
public:
    // FREE: particles stay where they were emitted in the world; RELATIVE: they move with the
    // emitter's parent; GROUPED: they move with the emitter.
    enum class PositionType { FREE, RELATIVE, GROUPED };
    enum class Mode { GRAVITY, RADIUS };
    static constexpr float DURATION_INFINITY = -1;

    bool initWithFile(const std::string& plistFile);
    bool initWithDictionary(const ValueMap& dictionary, const std::string& directory);
    ~ParticleSystem() override;

    void setAutoRemoveOnFinish(bool remove) { autoRemoveOnFinish_ = remove; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
    void setPositionType(PositionType type) { positionType_ = type; }
    PositionType getPositionType() const { return positionType_; }
    void setDuration(float seconds) { duration_ = seconds; }
    float getDuration() const { return duration_; }
    void setEmissionRate(float perSecond) { emissionRate_ = perSecond; }
    float getEmissionRate() const { return emissionRate_; }
    int getTotalParticles() const { return maxParticles_; }
    void setTotalParticles(int count) { maxParticles_ = count; }
    int getParticleCount() const { return static_cast<int>(particles_.size()); }
    Mode getEmitterMode() const { return mode_; }
    bool isAdditive() const { return additive_; }
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_; }
    const std::string& getFile() const { return file_; }

    // Emitting: active until its duration has passed (never for an infinite one).
    bool isActive() const { return active_; }
    void stopSystem();
    void resetSystem();
    bool isFull() const { return getParticleCount() >= maxParticles_; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToCanvas) override;

protected:
    ParticleSystem() = default;

private:
    struct Particle {
        Vec2 pos;  // in the space of the position type
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;  // radius mode
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        Vec2 origin;  // where the emitter stood (radius mode centre)
    };
    float vary(float base, float variance);
    void emitOne();
    Vec2 emitterPosition() const;  // in the space of the position type

    std::string file_;
    Mode mode_ = Mode::GRAVITY;
    PositionType positionType_ = PositionType::FREE;
    int maxParticles_ = 0;
    float duration_ = DURATION_INFINITY;
    float emissionRate_ = 0;
    float life_ = 0, lifeVar_ = 0;
    float angle_ = 0, angleVar_ = 0;
    float speed_ = 0, speedVar_ = 0;
    Vec2 gravity_;
    Vec2 posVar_;
    float radialAccel_ = 0, radialAccelVar_ = 0, tangentialAccel_ = 0, tangentialAccelVar_ = 0;
    float startRadius_ = 0, startRadiusVar_ = 0, endRadius_ = 0, endRadiusVar_ = 0;
    float rotatePerSecond_ = 0, rotatePerSecondVar_ = 0;
    float startSize_ = 0, startSizeVar_ = 0, endSize_ = -1, endSizeVar_ = 0;
    float startSpin_ = 0, startSpinVar_ = 0, endSpin_ = 0, endSpinVar_ = 0;
    Color4F startColor_, startColorVar_, endColor_, endColorVar_;
    bool additive_ = false;
    Texture2D* texture_ = nullptr;  // retained

    std::vector<Particle> particles_;
    float elapsed_ = 0;
    float emitCounter_ = 0;
    bool active_ = true;
    bool autoRemoveOnFinish_ = false;
    RandomStream random_{0x5eed};
};

class ParticleSystemQuad : public ParticleSystem {
public:
    // Null (and a log line) when the file is missing or is not a particle file.
    static ParticleSystemQuad* create(const std::string& plistFile);
    static ParticleSystemQuad* create(const ValueMap& dictionary);

protected:
    friend class Creator;
    ParticleSystemQuad() = default;
};

}  // namespace eng

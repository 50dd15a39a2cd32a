/*
 * Loads a particle effect from a property list, then simulates and draws it. Loading fills pairs
 * of base value and variance; update emits particles from them at the emission rate, ages and
 * moves the living ones, and can remove the node once emission has stopped and the last particle
 * is gone. Positions are stored in the space picked by the position type: emitterPosition writes
 * them in it and draw converts them back, so the two must agree. Updates start when the node
 * enters the scene.
 */
#include "engine/nodes/ParticleSystemQuad.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PropertyList.h"
#include "engine/render/TextureCache.h"

namespace eng {

namespace {

constexpr float kDegrees = 3.14159265358979f / 180;
constexpr int kGlOne = 1;

// A missing key is not an error: it gives the fallback, so a file may leave out what it does not
// use.
float number(const ValueMap& d, const char* key, float fallback = 0) {
    auto it = d.find(key);
    return it == d.end() ? fallback : it->second.asFloat();
}

Color4F color(const ValueMap& d, const std::string& prefix) {
    return Color4F(number(d, (prefix + "Red").c_str()), number(d, (prefix + "Green").c_str()),
                   number(d, (prefix + "Blue").c_str()), number(d, (prefix + "Alpha").c_str()));
}

Color4F clamp01(const Color4F& c) {
    return Color4F(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
                   std::clamp(c.a, 0.0f, 1.0f));
}

}  // namespace

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    return createWith<ParticleSystemQuad>([&](ParticleSystemQuad& made) { return made.initWithFile(plistFile); });
}

ParticleSystemQuad* ParticleSystemQuad::create(const ValueMap& dictionary) {
    return createWith<ParticleSystemQuad>(
        [&](ParticleSystemQuad& made) { return made.initWithDictionary(dictionary, ""); });
}

ParticleSystem::~ParticleSystem() {
    if (texture_) texture_->release();
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(plistFile);
    if (path.empty()) {
        log("ParticleSystem: \"%s\" not found", plistFile.c_str());
        return false;
    }
    ValueMap dictionary;
    if (!plist::readFile(path, dictionary)) return false;
    // Set before the dictionary is read, which uses it in its log line and to find the texture.
    file_ = plistFile;
    auto slash = path.rfind('/');
    // The slash is kept so a name can be appended directly: "a/b/fire.plist" gives "a/b/".
    return initWithDictionary(dictionary, slash == std::string::npos ? "" : path.substr(0, slash + 1));
}

bool ParticleSystem::initWithDictionary(const ValueMap& d, const std::string& directory) {
    if (!Node::init()) return false;
    maxParticles_ = static_cast<int>(number(d, "maxParticles"));
    if (maxParticles_ <= 0) {
        log("ParticleSystem: \"%s\" has no \"maxParticles\"", file_.c_str());
        return false;
    }
    mode_ = number(d, "emitterType") == 1 ? Mode::RADIUS : Mode::GRAVITY;
    duration_ = number(d, "duration", DURATION_INFINITY);
    life_ = number(d, "particleLifespan");
    lifeVar_ = number(d, "particleLifespanVariance");
    // The default rate fills the system in one lifespan: 100 particles living 2 seconds make 50 a
    // second. Without a lifespan it is the maximum per second, which avoids dividing by zero.
    emissionRate_ = number(d, "emissionRate", life_ > 0 ? maxParticles_ / life_ : float(maxParticles_));
    angle_ = number(d, "angle");
    angleVar_ = number(d, "angleVariance");
    speed_ = number(d, "speed");
    speedVar_ = number(d, "speedVariance");
    gravity_ = Vec2(number(d, "gravityx"), number(d, "gravityy"));
    posVar_ = Vec2(number(d, "sourcePositionVariancex"), number(d, "sourcePositionVariancey"));
    radialAccel_ = number(d, "radialAcceleration");
    radialAccelVar_ = number(d, "radialAccelVariance");
    tangentialAccel_ = number(d, "tangentialAcceleration");
    tangentialAccelVar_ = number(d, "tangentialAccelVariance");
    // Particles start at the maximum radius and end at the minimum, so swapping these keys would
    // reverse the motion.
    startRadius_ = number(d, "maxRadius");
    startRadiusVar_ = number(d, "maxRadiusVariance");
    endRadius_ = number(d, "minRadius");
    endRadiusVar_ = number(d, "minRadiusVariance");
    rotatePerSecond_ = number(d, "rotatePerSecond");
    rotatePerSecondVar_ = number(d, "rotatePerSecondVariance");
    startSize_ = number(d, "startParticleSize");
    startSizeVar_ = number(d, "startParticleSizeVariance");
    // A negative end size, the default here, tells emitOne to keep the starting size.
    endSize_ = number(d, "finishParticleSize", -1);
    endSizeVar_ = number(d, "finishParticleSizeVariance");
    startSpin_ = number(d, "rotationStart");
    startSpinVar_ = number(d, "rotationStartVariance");
    endSpin_ = number(d, "rotationEnd");
    endSpinVar_ = number(d, "rotationEndVariance");
    startColor_ = color(d, "startColor");
    startColorVar_ = color(d, "startColorVariance");
    endColor_ = color(d, "finishColor");
    endColorVar_ = color(d, "finishColorVariance");
    additive_ = static_cast<int>(number(d, "blendFuncDestination")) == kGlOne;

    auto texture = d.find("textureFileName");
    if (texture != d.end() && !texture->second.asString().empty()) {
        // Beside the file, then beside its asset name (another root may hold the image), then
        // as named.
        std::string name = texture->second.asString();
        auto* files = FileUtils::getInstance();
        auto slash = file_.rfind('/');
        std::string assetDir = slash == std::string::npos ? std::string() : file_.substr(0, slash + 1);
        std::string found = name;
        if (!directory.empty() && files->isFileExist(directory + name)) found = directory + name;
        else if (!assetDir.empty() && !files->fullPathForFilename(assetDir + name).empty()) found = assetDir + name;
        // A texture that cannot be loaded does not fail the initialisation; the particles are then
        // drawn as plain squares.
        if (Texture2D* t = TextureCache::getInstance()->addImage(found)) setTexture(t);
    }
    particles_.reserve(maxParticles_);
    return true;
}

void ParticleSystem::setTexture(Texture2D* texture) {
    if (texture == texture_) return;
    // The new texture is retained before the old one is released, and the destructor gives up the
    // last one held.
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
}

// Ends emission only: living particles go on moving and fading in update until their time runs
// out.
void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0;
}

// Starts emission afresh and, unlike stopSystem, drops the living particles at once.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    particles_.clear();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

float ParticleSystem::vary(float base, float variance) {
    // Gives a value within the variance on either side: base 10 with variance 2 lies between 8 and
    // 12. The result can be negative, so callers clamp where that makes no sense.
    return base + variance * random_.real(-1.0f, 1.0f);
}

// FREE gives world coordinates, so emitted particles stay behind when the node moves; RELATIVE
// gives the parent's space; GROUPED gives the node's own origin, so particles move with it.
Vec2 ParticleSystem::emitterPosition() const {
    switch (positionType_) {
        case PositionType::FREE: return convertToWorldSpace(Vec2::ZERO);
        case PositionType::RELATIVE: return getPosition();
        case PositionType::GROUPED: break;
    }
    return Vec2::ZERO;
}

void ParticleSystem::emitOne() {
    Particle p;
    p.timeToLive = std::max(0.0f, vary(life_, lifeVar_));
    p.origin = emitterPosition();
    p.pos = p.origin + Vec2(vary(0, posVar_.x), vary(0, posVar_.y));
    Color4F start = clamp01(Color4F(vary(startColor_.r, startColorVar_.r), vary(startColor_.g, startColorVar_.g),
                                    vary(startColor_.b, startColorVar_.b), vary(startColor_.a, startColorVar_.a)));
    Color4F end = clamp01(Color4F(vary(endColor_.r, endColorVar_.r), vary(endColor_.g, endColorVar_.g),
                                  vary(endColor_.b, endColorVar_.b), vary(endColor_.a, endColorVar_.a)));
    p.color = start;
    // A particle may draw a lifetime of 0; this floor keeps the per-second rates below from
    // dividing by zero.
    float life = std::max(p.timeToLive, 1e-6f);
    // Rates that bring the particle to its end values just as its life runs out: red going from 1
    // to 0 in 2 seconds changes by -0.5 a second.
    p.deltaColor = Color4F((end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                           (end.a - start.a) / life);
    p.size = std::max(0.0f, vary(startSize_, startSizeVar_));
    float endSize = endSize_ < 0 ? p.size : std::max(0.0f, vary(endSize_, endSizeVar_));
    p.deltaSize = (endSize - p.size) / life;
    p.rotation = vary(startSpin_, startSpinVar_);
    p.deltaRotation = (vary(endSpin_, endSpinVar_) - p.rotation) / life;
    float angle = vary(angle_, angleVar_) * kDegrees;
    if (mode_ == Mode::GRAVITY) {
        p.dir = Vec2(std::cos(angle), std::sin(angle)) * vary(speed_, speedVar_);
        p.radialAccel = vary(radialAccel_, radialAccelVar_);
        p.tangentialAccel = vary(tangentialAccel_, tangentialAccelVar_);
    } else {
        p.radius = vary(startRadius_, startRadiusVar_);
        p.deltaRadius = (vary(endRadius_, endRadiusVar_) - p.radius) / life;
        p.angle = angle;
        // Held in radians per second, the unit of p.angle, so update can add it without
        // converting.
        p.degreesPerSecond = vary(rotatePerSecond_, rotatePerSecondVar_) * kDegrees;
        // Radius mode discards the random source offset, since update places the particle from its
        // origin, angle and radius.
        p.pos = p.origin;
    }
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (active_ && emissionRate_ > 0) {
        float rate = 1.0f / emissionRate_;
        // Time is banked only while there is room; otherwise a full system would save it up and
        // release a burst as particles die.
        if (getParticleCount() < maxParticles_) emitCounter_ += dt;
        // The counter may end below zero, and that debt carries over to keep the average rate. At
        // 100 a second, a 0.025-second frame emits at 0.025, 0.015 and 0.005, then stops at about
        // -0.005.
        while (getParticleCount() < maxParticles_ && emitCounter_ > 0) {
            emitOne();
            emitCounter_ -= rate;
        }
        elapsed_ += dt;
        // A negative duration never ends. The small tolerance stops the system on the expected
        // frame when summed frame times fall just short through rounding.
        if (duration_ >= 0 && elapsed_ >= duration_ - 1e-4f) stopSystem();
    }
    // Particles emitted above are aged in this same pass, so one with no lifetime is removed
    // before it is drawn.
    for (auto it = particles_.begin(); it != particles_.end();) {
        Particle& p = *it;
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // erase returns the next particle, so this path must skip the increment at the end of
            // the loop.
            it = particles_.erase(it);
            continue;
        }
        if (mode_ == Mode::GRAVITY) {
            Vec2 offset = p.pos - p.origin;
            Vec2 radial = offset.getNormalized();
            // The outward direction turned a quarter: (1, 0) becomes (0, 1).
            Vec2 tangential(-radial.y, radial.x);
            Vec2 accel = gravity_ + radial * p.radialAccel + tangential * p.tangentialAccel;
            // Velocity changes before position, so acceleration acts within the same step: from
            // rest, gravity of -100 over 0.1 seconds gives a speed of -10 and a move of -1.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // Both terms are negated, so angle 0 with radius 50 puts the particle 50 to the left
            // of its origin.
            p.pos = p.origin + Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        // Steps add up with rounding and frame times vary, so the channels are kept within 0 to 1.
        p.color = clamp01(Color4F(p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt,
                                  p.color.b + p.deltaColor.b * dt, p.color.a + p.deltaColor.a * dt));
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++it;
    }
    // Comes last because removal may destroy this node. Testing active_ as well keeps a system
    // that is merely between emissions.
    if (!active_ && particles_.empty() && autoRemoveOnFinish_ && getParent()) {
        unscheduleUpdate();
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToCanvas) {
    if (particles_.empty()) return;
    // GROUPED positions are already in the node's space and need no change; the other two are
    // brought there so that nodeToCanvas applies to them all.
    AffineTransform toNode = AffineTransform::identity();
    if (positionType_ == PositionType::FREE) toNode = getWorldToNodeTransform();
    if (positionType_ == PositionType::RELATIVE) toNode = getParentToNodeTransform();
    Color4F tint = Renderer::tintOf(this);
    BlendMode blend = additive_ ? BlendMode::Additive : BlendMode::Normal;
    for (const Particle& p : particles_) {
        if (p.size <= 0) continue;
        Vec2 at = toNode.apply(p.pos);
        // The rightmost transform acts first: the quad turns about its own centre, moves to its
        // place in the node, then goes to the canvas.
        AffineTransform place = nodeToCanvas * AffineTransform::translation(at.x, at.y) *
                                AffineTransform::rotationClockwise(p.rotation);
        // Centred on the origin for that turn: size 8 spans -4 to 4. The texture is stretched to
        // this square whatever its proportions.
        Rect quad(-p.size / 2, -p.size / 2, p.size, p.size);
        Color4F c(p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b, p.color.a * tint.a);
        if (texture_ && texture_->getImage()) {
            Rect source(0, 0, float(texture_->getPixelsWide()), float(texture_->getPixelsHigh()));
            renderer.getCanvas().drawImage(place, quad, *texture_->getImage(), source, false, c, blend);
        } else {
            renderer.getCanvas().fillRect(place, quad, c, blend);
        }
    }
}

}  // namespace eng

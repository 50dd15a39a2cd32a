/*
 * Records the path of a moving node and draws it as a ribbon of fading quads. Each update ages the
 * points, drops the spent ones and adds the current position if it is far enough from the newest;
 * draw then joins neighbouring points with two triangles. Points stay in the parent's space, so
 * those already laid do not follow the node. The texture supplies just an average colour, worked
 * out once at initialisation.
 */
#include "engine/nodes/MotionStreak.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"

namespace eng {

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color,
                                   const std::string& path) {
    Texture2D* texture = TextureCache::getInstance()->addImage(path);
    if (!texture) {
        log("MotionStreak: no texture \"%s\"", path.c_str());
        return nullptr;
    }
    return create(fade, minSeg, stroke, color, texture);
}

MotionStreak* MotionStreak::create(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture) {
    return createWith<MotionStreak>(
        [&](MotionStreak& made) { return made.initWithFade(fade, minSeg, stroke, color, texture); });
}

bool MotionStreak::initWithFade(float fade, float minSeg, float stroke, const Color3B& color, Texture2D* texture) {
    if (!Node::init()) return false;
    fade_ = fade;
    // A negative minimum asks for a fifth of the stroke: a stroke of 20 gives segments of at least
    // 4.
    minSeg_ = minSeg < 0 ? stroke / 5 : minSeg;
    stroke_ = stroke;
    setColor(color);
    setAnchorPoint(Vec2::ZERO);
    if (texture) {
        texture->retain();
        texture_ = texture;
        // The strip is drawn flat: in the average colour of its texture's visible pixels.
        const Image* image = texture->getImage();
        double r = 0, g = 0, b = 0, a = 0;
        for (int y = 0; y < image->getHeight(); ++y)
            for (int x = 0; x < image->getWidth(); ++x) {
                Color4B c = image->getPixel(x, y);
                // Colours are weighted by alpha so that clear pixels do not darken the average.
                // One opaque red pixel and one clear one give r = 65025 and a = 255, hence red
                // 65025 / 255 / 255 = 1 and alpha 255 / 2 / 255 = 0.5.
                r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
            }
        size_t count = static_cast<size_t>(image->getWidth()) * image->getHeight();
        // A wholly transparent image would divide by zero; it keeps the default opaque white.
        if (a > 0 && count > 0) {
            textureAverage_ = Color4F(float(r / a / 255), float(g / a / 255), float(b / a / 255),
                                      float(a / count / 255));
        }
    }
    return true;
}

MotionStreak::~MotionStreak() {
    if (texture_) texture_->release();
}

void MotionStreak::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void MotionStreak::update(float dt) {
    for (auto& p : points_) p.life -= dt;
    points_.erase(std::remove_if(points_.begin(), points_.end(), [](const Point& p) { return p.life <= 0; }),
                  points_.end());
    Vec2 here = getPosition();
    if (!startingPositionInitialized_) {
        startingPositionInitialized_ = true;
    }
    // An empty trail takes a point at once. With a minimum of 0 a node standing still adds a point
    // per update, and draw skips the zero-length pieces.
    if (points_.empty() || points_.back().at.distance(here) >= minSeg_) {
        points_.push_back({here, fade_});
    }
}

void MotionStreak::draw(Renderer& renderer, const AffineTransform& nodeToCanvas) {
    // A segment needs two points, and the fade time is a divisor below.
    if (points_.size() < 2 || fade_ <= 0) return;
    // Points live in the parent's space: undo this node's own transform.
    AffineTransform parentToCanvas = nodeToCanvas * getParentToNodeTransform();
    Color4F tint = Renderer::tintOf(this);
    float half = stroke_ / 2;
    for (size_t i = 1; i < points_.size(); ++i) {
        Vec2 a = points_[i - 1].at, b = points_[i].at;
        Vec2 along = (b - a).getNormalized();
        if (along == Vec2::ZERO) continue;
        // The direction turned a quarter and scaled to half the stroke: along (1, 0) with a stroke
        // of 10 gives (0, 5), so the corners lie 5 to either side.
        Vec2 side(-along.y * half, along.x * half);
        // The newer point's life sets the whole segment's alpha: 0.5 seconds left of a 2-second
        // fade gives 0.25 before the tint.
        float alpha = std::clamp(points_[i].life / fade_, 0.0f, 1.0f) * tint.a * textureAverage_.a;
        Color4F c(tint.r * textureAverage_.r, tint.g * textureAverage_.g, tint.b * textureAverage_.b, alpha);
        Vec2 p0 = parentToCanvas.apply(a + side), p1 = parentToCanvas.apply(a - side);
        Vec2 p2 = parentToCanvas.apply(b - side), p3 = parentToCanvas.apply(b + side);
        renderer.getCanvas().fillTriangle(p0, p1, p2, c, BlendMode::Additive);
        renderer.getCanvas().fillTriangle(p0, p2, p3, c, BlendMode::Additive);
    }
}

}  // namespace eng

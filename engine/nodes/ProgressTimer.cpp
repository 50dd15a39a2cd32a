/*
 * Shows part of a sprite's picture by giving the renderer a test for single points: draw() passes
 * isShown() along, which decides from the percentage, type, midpoint, change rate and direction.
 * The sprite supplies its texture, rectangle, offset, flips and tint at each draw, but its size is
 * copied when it is set. The actions drive the percentage: ProgressFromTo::update() interpolates
 * and calls setPercentage(), while ProgressTo learns its starting value only when it starts on a
 * target.
 */
#include "engine/nodes/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"

namespace eng {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    return createWith<ProgressTimer>([&](ProgressTimer& made) { return made.initWithSprite(sprite); });
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!sprite || !Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setSprite(sprite);
    return true;
}

ProgressTimer::~ProgressTimer() {
    if (sprite_) sprite_->release();
}

// The content size is taken here and not followed afterwards, so resizing the sprite later does
// not resize the timer. A null sprite leaves a zero size, for which isShown() shows nothing.
void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == sprite_) return;
    if (sprite) sprite->retain();
    if (sprite_) sprite_->release();
    sprite_ = sprite;
    setContentSize(sprite_ ? sprite_->getContentSize() : Size::ZERO);
}

void ProgressTimer::setPercentage(float percentage) {
    percentage_ = std::clamp(percentage, 0.0f, 100.0f);
}

bool ProgressTimer::isShown(const Vec2& local) const {
    const Size& size = getContentSize();
    if (size.width <= 0 || size.height <= 0) return false;
    float fraction = percentage_ / 100;
    if (type_ == Type::RADIAL) {
        if (fraction >= 1) return true;
        Vec2 centre(midpoint_.x * size.width, midpoint_.y * size.height);
        Vec2 d = local - centre;
        // Clockwise from straight up, 0..1 of a turn.
        double turn = std::atan2(d.x, d.y) / (2 * 3.14159265358979);
        if (turn < 0) turn += 1;
        // Mirrors the sweep: a point directly to the right (0.25) becomes 0.75 and shows only
        // above 75 percent. Straight up stays 0, because 1 would keep it hidden at every fraction
        // below 1.
        if (reverse_) turn = turn == 0 ? 0 : 1 - turn;
        return turn < fraction;
    }
    // A bar: the shown part grows from the midpoint by the change rate on each axis.
    auto axis = [&](float value, float length, float mid, float rate) {
        if (rate <= 0) return true;
        // With length 200, rate 1 and 25 percent, 50 is shown; midpoint 0.5 starts it at 100 - 25
        // = 75, so 75 to 125 is visible. Midpoint 0 starts at 0 and midpoint 1 at 150, and
        // reversing swaps these two. Rate 0.5 would show 125 instead of 50.
        float shown = length * (1 - (1 - fraction) * rate);
        float start = std::clamp(mid * length - shown * mid, 0.0f, length - shown);
        if (reverse_) start = length - shown - start;
        return value >= start && value < start + shown;
    };
    return axis(local.x, size.width, midpoint_.x, barChangeRate_.x) &&
           axis(local.y, size.height, midpoint_.y, barChangeRate_.y);
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& nodeToCanvas) {
    // At 0 nothing is drawn, even where a change rate below 1 would still leave part of a bar
    // visible.
    if (!sprite_ || percentage_ <= 0) return;
    Texture2D* texture = sprite_->getTexture();
    if (!texture || !texture->getImage()) return;
    Color4F tint = Renderer::tintOf(this);
    Color4F spriteTint = Renderer::tintOf(sprite_);
    // The sprite is not a child of the timer, so its own tint has to be multiplied in here: 0.5 on
    // both gives 0.25.
    tint = Color4F(tint.r * spriteTint.r, tint.g * spriteTint.g, tint.b * spriteTint.b, tint.a * spriteTint.a);
    renderer.drawRegion(nodeToCanvas, *texture->getImage(), sprite_->getTextureRect(), sprite_->isTextureRectRotated(),
                        sprite_->getOffsetPosition(), getContentSize(), Rect(Vec2::ZERO, getContentSize()), tint,
                        BlendMode::Normal, sprite_->isFlippedX(), sprite_->isFlippedY(),
                        [this](const Vec2& p) { return isShown(p); });
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    return createAutoreleased<ProgressFromTo>(duration, fromPercentage, toPercentage);
}

bool ProgressFromTo::init(float duration, float fromPercentage, float toPercentage) {
    from_ = fromPercentage;
    to_ = toPercentage;
    return initWithDuration(duration);
}

ProgressFromTo* ProgressFromTo::clone() const { return create(duration_, from_, to_); }

ProgressFromTo* ProgressFromTo::reverse() const { return create(duration_, to_, from_); }

void ProgressFromTo::startWithTarget(Node* target) { ActionInterval::startWithTarget(target); }

void ProgressFromTo::update(float t) {
    // A target that is not a ProgressTimer is left alone. A t above 1 is cut by setPercentage(): 0
    // to 100 at 1.1 gives 110, stored as 100.
    if (auto* timer = dynamic_cast<ProgressTimer*>(target_)) timer->setPercentage(from_ + (to_ - from_) * t);
}

ProgressTo* ProgressTo::create(float duration, float toPercentage) {
    return createWith<ProgressTo>([&](ProgressTo& made) {
        // This is the float of ProgressTo, which hides the inherited node of the same name that
        // update() casts.
        made.target_ = toPercentage;
        return made.init(duration, 0, toPercentage);
    });
}

ProgressTo* ProgressTo::clone() const { return create(duration_, target_); }

void ProgressTo::startWithTarget(Node* target) {
    ProgressFromTo::startWithTarget(target);
    // Replaces the 0 given to init() with the percentage at the moment of starting: from 30 to 80,
    // halfway is 55.
    if (auto* timer = dynamic_cast<ProgressTimer*>(target)) from_ = timer->getPercentage();
    to_ = target_;
}

}  // namespace eng

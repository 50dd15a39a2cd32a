// A sprite shown in part: radially (a sweep from twelve o'clock, clockwise unless reversed)
// or as a bar growing from a midpoint along the change rate. Percentage 0..100. It shows its
// own copy of the sprite's picture; the sprite is retained, not a child. With the actions
// ProgressTo and ProgressFromTo. Owned by the scene graph.
#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace eng {

class Sprite;

class ProgressTimer : public Node {
public:
    enum class Type { RADIAL, BAR };

    // Null for a null sprite.
    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);
    ~ProgressTimer() override;

    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    void setReverseProgress(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }
    // Fractions of the size: where a radial sweep turns, or where a bar starts.
    void setMidpoint(const Vec2& midpoint) { midpoint_ = midpoint; }
    const Vec2& getMidpoint() const { return midpoint_; }
    // Bars: 1 on an axis grows along it, 0 keeps it whole.
    void setBarChangeRate(const Vec2& rate) { barChangeRate_ = rate; }
    const Vec2& getBarChangeRate() const { return barChangeRate_; }
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_; }

    // Whether the point (node space) is shown at the current percentage.
    bool isShown(const Vec2& local) const;
    void draw(Renderer& renderer, const AffineTransform& nodeToCanvas) override;

protected:
    friend class Creator;
    ProgressTimer() = default;

private:
    Sprite* sprite_ = nullptr;  // retained
    Type type_ = Type::RADIAL;
    float percentage_ = 0;
    bool reverse_ = false;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1, 1};
};

// Moves a progress timer's percentage to a value over a duration.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    bool init(float duration, float fromPercentage, float toPercentage);
    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    friend class Creator;
    ProgressFromTo() = default;
    float from_ = 0, to_ = 0;
};

class ProgressTo : public ProgressFromTo {
public:
    static ProgressTo* create(float duration, float toPercentage);
    ProgressTo* clone() const override;
    ProgressFromTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

protected:
    friend class Creator;
    ProgressTo() = default;

private:
    float target_ = 0;
};

}  // namespace eng

// A 2D affine transform: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
#pragma once

#include "engine/base/Geometry.h"

namespace eng {

struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Clockwise by `degrees`, as nodes rotate.
    static AffineTransform rotationClockwise(float degrees);

    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Applies the linear part only (directions and lengths).
    Vec2 applyToVector(const Vec2& v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // The axis-aligned box around the transformed rectangle.
    Rect apply(const Rect& r) const;

    // (*this · other): `other` is applied first, then this.
    AffineTransform operator*(const AffineTransform& other) const;
    AffineTransform inverse() const;
};

}  // namespace eng

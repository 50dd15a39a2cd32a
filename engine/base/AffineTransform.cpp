/*
 * Builds rotations and combines, inverts and applies 2D transforms; a rectangle goes through by
 * its four corners, since after a rotation any of them can be outermost.
 */
#include "engine/base/AffineTransform.h"

#include <algorithm>
#include <cmath>

namespace eng {

AffineTransform AffineTransform::rotationClockwise(float degrees) {
    // Negated because the matrix below turns counterclockwise with y up: 90 degrees gives b = -1
    // and c = 1, so (1, 0) goes to (0, -1).
    double radians = -static_cast<double>(degrees) * M_PI / 180.0;
    float cosine = static_cast<float>(std::cos(radians));
    float sine = static_cast<float>(std::sin(radians));
    return {cosine, sine, -sine, cosine, 0, 0};
}

Rect AffineTransform::apply(const Rect& r) const {
    Vec2 corners[4] = {apply(Vec2(r.getMinX(), r.getMinY())), apply(Vec2(r.getMaxX(), r.getMinY())),
                       apply(Vec2(r.getMinX(), r.getMaxY())), apply(Vec2(r.getMaxX(), r.getMaxY()))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const auto& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::operator*(const AffineTransform& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

AffineTransform AffineTransform::inverse() const {
    float det = a * d - b * c;
    // A transform that flattens the plane, such as a scale of 0 on one axis, can't be undone; the
    // caller gets identity instead of a division by zero.
    if (det == 0) return identity();
    float inv = 1.0f / det;
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

}  // namespace eng

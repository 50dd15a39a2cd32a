// Points, sizes and rectangles in float, as the game's geometry assumes. y grows upwards in
// scene coordinates.
#pragma once

#include <cmath>

namespace eng {

struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Exact comparison, so results of different calculations may differ in the last bits;
    // fuzzyEquals allows for that.
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    // Enough for comparing lengths, and saves the square root.
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    // Positive when the two vectors point within 90 degrees of each other, zero when they are
    // perpendicular, negative beyond that.
    float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // The z part of the 3D cross product. With y upwards it is positive when `o` lies
    // counter-clockwise from this vector: (1, 0) with (0, 1) gives 1, and swapping them gives -1.
    float cross(const Vec2& o) const { return x * o.y - y * o.x; }
    Vec2 getNormalized() const {
        float len = length();
        // A zero vector has no direction and stays zero instead of being divided by zero. (3, 4)
        // has length 5 and gives (0.6, 0.8).
        return len > 0 ? Vec2(x / len, y / len) : Vec2();
    }
    // Rotated counter-clockwise by `radians` about the origin.
    Vec2 rotated(float radians) const {
        float c = std::cos(radians), s = std::sin(radians);
        // A quarter turn (c = 0, s = 1) takes (1, 0) to (0, 1), give or take rounding.
        return {x * c - y * s, x * s + y * c};
    }
    // Each axis is tested alone, so the accepted area is a square, not a circle: with an epsilon
    // of 1, (1, 1) matches (0, 0) although they are about 1.41 apart.
    bool fuzzyEquals(const Vec2& o, float epsilon) const {
        return std::fabs(x - o.x) <= epsilon && std::fabs(y - o.y) <= epsilon;
    }

    static const Vec2 ZERO;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
};

inline constexpr Vec2 Vec2::ZERO{0, 0};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0, 0};

using Point = Vec2;

struct Size {
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }

    static const Size ZERO;
};

inline constexpr Size Size::ZERO{0, 0};

// `origin` is the corner with the smallest coordinates as long as the size is not negative.
// Nothing normalises a negative size: the maximum then lies below the minimum, and containsPoint
// is false for every point.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
    constexpr float getMaxY() const { return origin.y + size.height; }

    // Edges count as inside.
    constexpr bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Two rectangles miss each other only if one lies wholly past the other on some axis. The
    // comparisons are strict, so touching edges intersect: one ending at x = 10 meets one starting
    // at x = 10 if their y ranges also meet.
    constexpr bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    constexpr bool equals(const Rect& r) const { return origin == r.origin && size == r.size; }
    constexpr bool operator==(const Rect& r) const { return equals(r); }

    static const Rect ZERO;
};

// Even this empty rectangle contains one point, (0, 0), because edges count.
inline constexpr Rect Rect::ZERO{0, 0, 0, 0};

}  // namespace eng

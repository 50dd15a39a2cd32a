/*
 * Tests convex polygons and circles for contact, on top of small vector helpers that return their
 * output argument so that calls can be nested. The polygon test takes the edge normals of both
 * outlines one by one, projects the vertices of each polygon onto the normal and stops at the
 * first axis that shows a gap. An OBB2d holds two vertex lists; the test reads only the current
 * one, so setVertex has to bring that up to date first.
 */
#include "run/OBB2d.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

VECTOR2 MAKE_VECTOR2(float x, float y) { return {x, y}; }
VECTOR3 MAKE_VECTOR3(float x, float y, float z) { return {x, y, z}; }
VECTOR4 MAKE_VECTOR4(float x, float y, float z, float w) { return {x, y, z, w}; }

VECTOR2& Vec2Add(VECTOR2& out, const VECTOR2& a, const VECTOR2& b) {
    out = {a.x + b.x, a.y + b.y};
    return out;
}
VECTOR2& Vec2Sub(VECTOR2& out, const VECTOR2& a, const VECTOR2& b) {
    out = {a.x - b.x, a.y - b.y};
    return out;
}
VECTOR2& Vec2Mul(VECTOR2& out, const VECTOR2& a, float s) {
    out = {a.x * s, a.y * s};
    return out;
}
VECTOR2& Vec2Div(VECTOR2& out, const VECTOR2& a, float s) {
    out = {a.x / s, a.y / s};
    return out;
}
float& Vec2Dot(float& out, const VECTOR2& a, const VECTOR2& b) {
    out = a.x * b.x + a.y * b.y;
    return out;
}
float& Vec2Length(float& out, const VECTOR2& v) {
    out = std::sqrt(v.x * v.x + v.y * v.y);
    return out;
}
VECTOR2& Vec2Normalize(VECTOR2& out, const VECTOR2& v) {
    float length = std::sqrt(v.x * v.x + v.y * v.y);
    // The length is a local and the braces build both quotients before the assignment, so out and
    // v may be the same vector, as in edgeAxis.
    out = {v.x / length, v.y / length};
    return out;
}

VECTOR3& Vec3Add(VECTOR3& out, const VECTOR3& a, const VECTOR3& b) {
    out = {a.x + b.x, a.y + b.y, a.z + b.z};
    return out;
}
VECTOR3& Vec3Sub(VECTOR3& out, const VECTOR3& a, const VECTOR3& b) {
    out = {a.x - b.x, a.y - b.y, a.z - b.z};
    return out;
}
VECTOR3& Vec3Mul(VECTOR3& out, const VECTOR3& a, float s) {
    out = {a.x * s, a.y * s, a.z * s};
    return out;
}
VECTOR3& Vec3Div(VECTOR3& out, const VECTOR3& a, float s) {
    out = {a.x / s, a.y / s, a.z / s};
    return out;
}
float& Vec3Dot(float& out, const VECTOR3& a, const VECTOR3& b) {
    out = a.x * b.x + a.y * b.y + a.z * b.z;
    return out;
}
VECTOR3& Vec3Cross(VECTOR3& out, const VECTOR3& a, const VECTOR3& b) {
    // The whole result is built before it is assigned. Writing out.x first would spoil the y and z
    // terms when out is also a or b.
    out = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    return out;
}
float& Vec3Length(float& out, const VECTOR3& v) {
    // 64-bit so that large components cannot overflow the fixed-point step.
    int64_t c[3] = {static_cast<int64_t>(std::fabs(v.x) * 1024.0f),
                    static_cast<int64_t>(std::fabs(v.y) * 1024.0f),
                    static_cast<int64_t>(std::fabs(v.z) * 1024.0f)};
    // Sorting puts the largest component in c[2], which counts in full; the middle one counts
    // 11/32 and the smallest 1/4, and the last shift drops the fraction. For (3, 4, 0) the sum is
    // 4096 + 11 * 96 + 0 = 5152 and the result 5; for (1, 1, 1) it is 1632 >> 10 = 1.
    std::sort(c, c + 3);
    out = static_cast<float>((c[2] + 11 * (c[1] >> 5) + (c[0] >> 2)) >> 10);
    return out;
}
VECTOR3& Vec3Normalize(VECTOR3& out, const VECTOR3& v) {
    float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length > 0) out = {v.x / length, v.y / length, v.z / length};
    return out;
}

VECTOR4& Vec4Add(VECTOR4& out, const VECTOR4& a, const VECTOR4& b) {
    out.x = a.x + b.x;
    out.y = a.y + b.y;
    out.z = a.z + b.z;
    return out;
}
VECTOR4& Vec4Sub(VECTOR4& out, const VECTOR4& a, const VECTOR4& b) {
    out.x = a.x - b.x;
    out.y = a.y - b.y;
    out.z = a.z - b.z;
    return out;
}
VECTOR4& Vec4Mul(VECTOR4& out, const VECTOR4& a, float s) {
    out.x = a.x * s;
    out.y = a.y * s;
    out.z = a.z * s;
    return out;
}
VECTOR4& Vec4Div(VECTOR4& out, const VECTOR4& a, float s) {
    out.x = a.x / s;
    out.y = a.y / s;
    out.z = a.z / s;
    return out;
}
VECTOR4& Vec4Cross(VECTOR4& out, const VECTOR4& a, const VECTOR4& b) {
    float x = a.y * b.z - a.z * b.y;
    float y = a.z * b.x - a.x * b.z;
    float z = a.x * b.y - a.y * b.x;
    out.x = x;
    out.y = y;
    out.z = z;
    return out;
}
float& Vec4Dot(float& out, const VECTOR4& a, const VECTOR4& b) {
    out = a.x * b.x + a.y * b.y + a.z * b.z;
    return out;
}
float& Vec4Length(float& out, const VECTOR4& v) {
    out = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return out;
}
VECTOR4& Vec4Normalize(VECTOR4& out, const VECTOR4& v) {
    float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length > 0.0001f) {
        out.x = v.x / length;
        out.y = v.y / length;
        out.z = v.z / length;
    }
    return out;
}

bool Projection::overlap(const Projection* other) const {
    return min_ <= other->max_ && max_ >= other->min_;
}

// The copy has to come before the move. Members are initialized in their order of declaration, so
// swapping the two fields in the class would copy from a moved-from vector.
OBB2d::OBB2d(std::vector<eng::Vec2> points) : obbVertexs(points), startObbVects(std::move(points)) {}

eng::Vec2 OBB2d::getVertex(int i) const {
    if (i < 0 || i >= getVertexCount()) return eng::Vec2();
    return obbVertexs[static_cast<size_t>(i)];
}

void OBB2d::setVertex(int i, float x, float y) { setVertex(i, eng::Vec2(x, y)); }

void OBB2d::setVertex(int i, const eng::Vec2& p) {
    if (i >= 0 && i < getVertexCount()) {
        obbVertexs[static_cast<size_t>(i)] = p;
    } else {
        // The point goes to the end whatever the index was: index 9 on four vertices makes vertex
        // 4. A loop counting from 0 can therefore fill an empty polygon.
        obbVertexs.push_back(p);
    }
}

namespace {

// The unit normal of the edge from vertex i to the next one (the last joins the first).
VECTOR2 edgeAxis(const std::vector<eng::Vec2>& v, size_t i) {
    const eng::Vec2& p = v[i];
    const eng::Vec2& q = v[(i + 1) % v.size()];
    VECTOR2 d;
    Vec2Normalize(d, Vec2Sub(d, VECTOR2{p.x, p.y}, VECTOR2{q.x, q.y}));
    // A quarter turn of the unit direction gives the normal: for p (0, 0) and q (0, 4), d is (0,
    // -1) and the axis (1, 0). Its sign does not matter, since both polygons are projected on the
    // same axis.
    return {-d.y, d.x};
}

// Callers guarantee at least one vertex.
Projection project(const std::vector<eng::Vec2>& v, const VECTOR2& axis) {
    float dot;
    Vec2Dot(dot, VECTOR2{v[0].x, v[0].y}, axis);
    float min = dot;
    float max = dot;
    for (size_t i = 1; i < v.size(); ++i) {
        Vec2Dot(dot, VECTOR2{v[i].x, v[i].y}, axis);
        if (dot > max) {
            max = dot;
        } else if (dot < min) {
            min = dot;
        }
    }
    return {min, max};
}

// Equal end values do not separate: shared edges and corners collide. A not-a-number axis
// (a zero-length edge) separates nothing, since every comparison with it is false.
bool separates(const std::vector<eng::Vec2>& a, const std::vector<eng::Vec2>& b, const VECTOR2& axis) {
    Projection pa = project(a, axis);
    Projection pb = project(b, axis);
    return pa.getMax() < pb.getMin() || pa.getMin() > pb.getMax();
}

}  // namespace

void OBB2d::getAxies(VECTOR2* out) const {
    for (size_t i = 0; i < obbVertexs.size(); ++i) out[i] = edgeAxis(obbVertexs, i);
}

Projection OBB2d::getProjection(const VECTOR2& axis) const {
    if (obbVertexs.empty()) return {0, 0};
    return project(obbVertexs, axis);
}

bool OBB2d::isCollidWithOBB(const OBB2d* other) const {
    // This comes before the null check, so an empty polygon reports a hit even when other is null.
    if (obbVertexs.empty()) return true;
    if (other == nullptr || other->obbVertexs.empty()) return false;
    // Axes are made one at a time: the test runs for every barrier on screen each frame and
    // stops at the first separating axis, so nothing is allocated.
    const std::vector<eng::Vec2>& a = obbVertexs;
    const std::vector<eng::Vec2>& b = other->obbVertexs;
    for (size_t i = 0; i < a.size(); ++i) {
        if (separates(a, b, edgeAxis(a, i))) return false;
    }
    // The normals of a alone can miss a gap. A square from 0 to 2 and a diamond centred at (3, 3)
    // reaching 1.5 each way overlap on x and y (1.5 to 2), but on the diamond's diagonal normal
    // the square ends at 2.83 and the diamond starts at 3.18.
    for (size_t i = 0; i < b.size(); ++i) {
        if (separates(a, b, edgeAxis(b, i))) return false;
    }
    return true;
}

bool CircularCollisiion::intersectsRectangle(const eng::Vec2& origin, float width, float height) const {
    const float right = origin.x + width;
    const float top = origin.y + height;
    const float r2 = radius * radius;
    const eng::Vec2 corners[4] = {{origin.x, origin.y}, {right, origin.y}, {origin.x, top}, {right, top}};
    // Corners use the squared distance, without the cut made for the sides: radius 5 at (-3, -4)
    // touches a corner at (0, 0), since 9 + 16 <= 25.
    for (const eng::Vec2& corner : corners) {
        if ((corner - post).lengthSquared() <= r2) return true;
    }
    const float cx = post.x;
    const float cy = post.y;
    // A side distance is cut toward zero before the comparison, as the game always did.
    auto within = [this](float d) { return radius >= std::trunc(d); };
    // Level with the rectangle, the nearest side is straight left or right, so one coordinate
    // gives the distance. With radius 10, a gap of 10.9 is cut to 10 and counts as a hit.
    if (origin.y <= cy && cy <= top) {
        if (cx < origin.x) return within(origin.x - cx);
        if (cx <= right) return true;
        return within(cx - right);
    }
    if (origin.x <= cx && cx <= right) {
        if (cy < origin.y) return within(origin.y - cy);
        if (cy <= top) return true;
        return within(cy - top);
    }
    // The centre is outside both spans here, so the nearest point is a corner, and the loop above
    // has ruled out all four.
    return false;
}

bool CircularCollisiion::intersectsCircle(const eng::Vec2& centre, float r) const {
    float dx = centre.x - post.x;
    float dy = centre.y - post.y;
    return dx * dx + dy * dy <= (radius + r) * (radius + r);
}

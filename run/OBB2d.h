// Collision geometry of the run: convex polygons with the separating-axis test (touching
// counts as a hit), the interval of a polygon on an axis, a circle with circle and rectangle
// tests, and small vector helpers on plain records. Units are whatever space the owner puts
// the points in (track or world pixels). Each polygon is owned by the object it outlines.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"

struct VECTOR2 {
    float x;
    float y;
};

struct VECTOR3 {
    float x;
    float y;
    float z;
};

struct VECTOR4 {
    float x;
    float y;
    float z;
    float w;
};

VECTOR2 MAKE_VECTOR2(float x, float y);
VECTOR3 MAKE_VECTOR3(float x, float y, float z);
VECTOR4 MAKE_VECTOR4(float x, float y, float z, float w);

// Each writes its result into its first argument and returns it.
VECTOR2& Vec2Add(VECTOR2& out, const VECTOR2& a, const VECTOR2& b);
VECTOR2& Vec2Sub(VECTOR2& out, const VECTOR2& a, const VECTOR2& b);
VECTOR2& Vec2Mul(VECTOR2& out, const VECTOR2& a, float s);
VECTOR2& Vec2Div(VECTOR2& out, const VECTOR2& a, float s);
float& Vec2Dot(float& out, const VECTOR2& a, const VECTOR2& b);
float& Vec2Length(float& out, const VECTOR2& v);
// No guard: a zero vector gives not-a-number components, and so an axis that separates nothing.
VECTOR2& Vec2Normalize(VECTOR2& out, const VECTOR2& v);

VECTOR3& Vec3Add(VECTOR3& out, const VECTOR3& a, const VECTOR3& b);
VECTOR3& Vec3Sub(VECTOR3& out, const VECTOR3& a, const VECTOR3& b);
VECTOR3& Vec3Mul(VECTOR3& out, const VECTOR3& a, float s);
VECTOR3& Vec3Div(VECTOR3& out, const VECTOR3& a, float s);
float& Vec3Dot(float& out, const VECTOR3& a, const VECTOR3& b);
VECTOR3& Vec3Cross(VECTOR3& out, const VECTOR3& a, const VECTOR3& b);
// A fast whole-number approximation of the length (fixed point, 1/1024 units).
float& Vec3Length(float& out, const VECTOR3& v);
// Divides by the exact length; a zero vector leaves out as it was.
VECTOR3& Vec3Normalize(VECTOR3& out, const VECTOR3& v);

// The Vec4 helpers read and write x, y and z only: w of out keeps its value.
VECTOR4& Vec4Add(VECTOR4& out, const VECTOR4& a, const VECTOR4& b);
VECTOR4& Vec4Sub(VECTOR4& out, const VECTOR4& a, const VECTOR4& b);
VECTOR4& Vec4Mul(VECTOR4& out, const VECTOR4& a, float s);
VECTOR4& Vec4Div(VECTOR4& out, const VECTOR4& a, float s);
VECTOR4& Vec4Cross(VECTOR4& out, const VECTOR4& a, const VECTOR4& b);
float& Vec4Dot(float& out, const VECTOR4& a, const VECTOR4& b);
float& Vec4Length(float& out, const VECTOR4& v);
// Leaves out as it was when the length is 0.0001 or less.
VECTOR4& Vec4Normalize(VECTOR4& out, const VECTOR4& v);

// The interval a polygon covers on an axis; touching intervals overlap.
class Projection {
public:
    Projection(float min, float max) : min_(min), max_(max) {}
    float getMin() const { return min_; }
    float getMax() const { return max_; }
    bool overlap(const Projection* other) const;

private:
    float min_;
    float max_;
};

// A convex polygon whose vertices follow each other around its outline (either direction).
// The start vertices are the outline as built, in the owner's local space; owners write the
// current vertices (world space) from them before each test.
class OBB2d {
public:
    OBB2d() = default;
    explicit OBB2d(std::vector<eng::Vec2> points);

    // (0, 0) for an index outside the current vertices.
    eng::Vec2 getVertex(int i) const;
    // Overwrites current vertex i, or appends the point when i is outside; never touches the
    // start vertices.
    void setVertex(int i, float x, float y);
    void setVertex(int i, const eng::Vec2& p);
    std::vector<eng::Vec2> getObbVertexs() const { return obbVertexs; }
    std::vector<eng::Vec2> getStartObbVects() const { return startObbVects; }
    // Read-only views for owners that re-project every frame without copying.
    const std::vector<eng::Vec2>& vertices() const { return obbVertexs; }
    const std::vector<eng::Vec2>& startVertices() const { return startObbVects; }
    int getVertexCount() const { return static_cast<int>(obbVertexs.size()); }

    // One unit edge normal per current vertex: the edge from vertex i to vertex i + 1.
    void getAxies(VECTOR2* out) const;
    // (0, 0) for a polygon without vertices.
    Projection getProjection(const VECTOR2& axis) const;
    // True when the polygons overlap or touch. A first polygon without vertices counts as a
    // hit; a second one without vertices has nothing to touch.
    bool isCollidWithOBB(const OBB2d* other) const;

private:
    std::vector<eng::Vec2> obbVertexs;
    std::vector<eng::Vec2> startObbVects;
};

// A circle; no screen makes one.
class CircularCollisiion {
public:
    CircularCollisiion() = default;
    CircularCollisiion(const eng::Vec2& centre, float r) : post(centre), radius(r) {}

    void setPost(const eng::Vec2& centre) { post = centre; }
    const eng::Vec2& getPost() const { return post; }
    void setRadius(float r) { radius = r; }
    float getRadius() const { return radius; }

    // The rectangle spans origin to origin + (width, height). Side distances are cut to whole
    // pixels before they are compared with the radius.
    bool intersectsRectangle(const eng::Vec2& origin, float width, float height) const;
    bool intersectsCircle(const eng::Vec2& centre, float r) const;

private:
    eng::Vec2 post;
    float radius = 0;
};

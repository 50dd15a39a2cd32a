/*
 * Checks the collision geometry from the polygon test down to the vector helpers it is built on. A
 * polygon keeps two vertex lists: the start outline, which stays as constructed, and the current
 * one, which setVertex changes and the collision test reads. Edge normals serve as axes, both
 * outlines are projected onto them, and one axis with a gap between the projections means no
 * collision. Circle tests and the raw vector functions are covered with hand-computed values.
 */
#include "run/OBB2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Points = std::vector<eng::Vec2>;

// Corners run bottom-left, top-left, top-right, bottom-right. The order matters to tests that
// index vertices: square(2, 3, 1) has (2, 4) at index 1.
Points square(float x, float y, float side) {
    return {{x, y}, {x, y + side}, {x + side, y + side}, {x + side, y}};
}

struct SatCase {
    const char* name;
    Points a;
    Points b;
    bool hit;
};

// In the slanted cases the sum x + y tells the answer. The unit square reaches 2 at its corner;
// the first diamond starts at 2.5 and the triangle at 2.2, so both are clear, while the diamond
// over the corner starts at 1.7 and hits. Empty polygons are not symmetric: an empty caller hits,
// an empty argument does not.
TEST(OBB2dTest, SeparatingAxisTestAnswersLikeTheGeometry) {
    const SatCase cases[] = {
        {"overlapping squares", square(0, 0, 1), square(0.5f, 0.5f, 1), true},
        {"shared edge touches", square(0, 0, 1), square(1, 0, 1), true},
        {"shared corner touches", square(0, 0, 1), square(1, 1, 1), true},
        {"0.001 apart along the edge normal", square(0, 0, 1), square(1.001f, 0, 1), false},
        {"one inside the other", square(0, 0, 10), square(4, 4, 1), true},
        {"far apart", square(0, 0, 1), square(5, 5, 1), false},
        // Boxes overlap, but the diamond's own edge normal (1, 1) separates it: the second
        // polygon's axes must be tried too.
        {"rotated square beyond the corner", square(0, 0, 1),
         {{1.6f, 0.9f}, {2.3f, 1.6f}, {1.6f, 2.3f}, {0.9f, 1.6f}}, false},
        {"rotated square over the corner", square(0, 0, 1),
         {{1.2f, 0.5f}, {1.9f, 1.2f}, {1.2f, 1.9f}, {0.5f, 1.2f}}, true},
        // Only the triangle's hypotenuse normal separates it from the square.
        {"triangle separated by its own edge normal", square(0, 0, 1),
         {{0.6f, 1.6f}, {1.6f, 0.6f}, {1.6f, 1.6f}}, false},
        {"vertices listed the other way round", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, square(0.9f, 0.9f, 1), true},
        {"empty first polygon counts as a hit", {}, square(50, 50, 1), true},
        {"empty second polygon has nothing to touch", square(0, 0, 1), {}, false},
    };
    for (const SatCase& c : cases) {
        OBB2d a(c.a);
        OBB2d b(c.b);
        EXPECT_EQ(a.isCollidWithOBB(&b), c.hit) << c.name;
    }
}

TEST(OBB2dTest, SeparationIsTestedOnTheCurrentVerticesNotTheStartOnes) {
    OBB2d character(square(0, 0, 1));
    OBB2d barrier(square(10, 0, 1));
    ASSERT_FALSE(character.isCollidWithOBB(&barrier));
    for (int i = 0; i < 4; ++i) {
        // Offsets are taken from the start outline, so each vertex moves by exactly 9.5 and the
        // barrier ends at x 0.5 to 1.5, over the character's 0 to 1.
        eng::Vec2 p = barrier.getStartObbVects()[i];
        barrier.setVertex(i, p.x - 9.5f, p.y);
    }
    EXPECT_TRUE(character.isCollidWithOBB(&barrier));
    // The start outline must survive the move, or later placements computed from it would drift.
    EXPECT_EQ(barrier.getStartObbVects(), square(10, 0, 1));
}

TEST(OBB2dTest, VertexAccessOutsideTheListReadsZeroAndWritesAnAppend) {
    OBB2d polygon(square(2, 3, 1));
    EXPECT_EQ(polygon.getVertex(-1), eng::Vec2(0, 0));
    EXPECT_EQ(polygon.getVertex(4), eng::Vec2(0, 0));
    EXPECT_EQ(polygon.getVertex(1), eng::Vec2(2, 4));

    polygon.setVertex(1, 7, 8);
    // Index 4 is one past the end and -3 is negative; both append, in call order, so the list
    // grows from four vertices to six instead of failing.
    polygon.setVertex(4, eng::Vec2(9, 9));
    polygon.setVertex(-3, eng::Vec2(5, 5));
    EXPECT_EQ(polygon.getObbVertexs(), (Points{{2, 3}, {7, 8}, {3, 4}, {3, 3}, {9, 9}, {5, 5}}));
    EXPECT_EQ(polygon.getStartObbVects(), square(2, 3, 1));
    EXPECT_TRUE(OBB2d().getObbVertexs().empty());
}

TEST(OBB2dTest, AxesAreUnitEdgeNormalsAndProjectionsSpanTheVertices) {
    OBB2d polygon(square(0, 0, 2));
    // One axis is written per vertex, so the caller's array must have at least that many elements.
    VECTOR2 axes[4];
    polygon.getAxies(axes);
    // Edge i runs from vertex i to vertex i + 1: d = normalize(v[i] - v[i + 1]), axis (-d.y, d.x).
    const VECTOR2 expected[4] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(axes[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(axes[i].y, expected[i].y) << i;
    }
    // Each corner is projected by dot product: (0, 0) gives 0 and (2, 2) gives 1.2 + 1.6 = 2.8,
    // the two ends of the span.
    Projection p = polygon.getProjection({0.6f, 0.8f});
    EXPECT_FLOAT_EQ(p.getMin(), 0);
    EXPECT_FLOAT_EQ(p.getMax(), 2.8f);

    // Spans that share only an end point overlap, which is why touching edges count as hits; a gap
    // of 0.01 already separates.
    Projection touching(2.8f, 4);
    Projection apart(2.81f, 4);
    EXPECT_TRUE(p.overlap(&touching));
    EXPECT_TRUE(touching.overlap(&p));
    EXPECT_FALSE(p.overlap(&apart));
}

TEST(OBB2dTest, ZeroLengthEdgeGivesAnAxisThatSeparatesNothing) {
    VECTOR2 out{1, 1};
    // Dividing the zero vector by its zero length gives NaN. Ordered comparisons with NaN are
    // false, so such an axis cannot show a gap.
    Vec2Normalize(out, VECTOR2{0, 0});
    EXPECT_TRUE(std::isnan(out.x) && std::isnan(out.y));

    // A repeated vertex: its axis cannot separate, the real edges still can.
    OBB2d withRepeat({{0, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 0}});
    OBB2d near(square(0.5f, 0.5f, 1));
    // Starts at x 3 while the other polygon ends at 1, so the normal of a real edge still finds
    // the gap despite the repeated vertex.
    OBB2d far(square(3, 0, 1));
    EXPECT_TRUE(withRepeat.isCollidWithOBB(&near));
    EXPECT_FALSE(withRepeat.isCollidWithOBB(&far));
}

TEST(OBB2dTest, CircleTests) {
    CircularCollisiion circle;
    EXPECT_EQ(circle.getPost(), eng::Vec2(0, 0));
    EXPECT_EQ(circle.getRadius(), 0);

    CircularCollisiion c({0, 0}, 3);
    EXPECT_TRUE(c.intersectsCircle({5, 0}, 2)) << "distance equals the sum of the radii";
    EXPECT_FALSE(c.intersectsCircle({5.01f, 0}, 2));

    struct RectCase {
        const char* name;
        eng::Vec2 centre;
        bool hit;
    };
    // Rectangle x 100..140, y 50..80; radius 10.
    const RectCase cases[] = {
        {"10.9 left of the left side: cut to 10", {89.1f, 60}, true},
        {"11.0 left of the left side", {89, 60}, false},
        {"10.9 right of the right side", {150.9f, 60}, true},
        {"10.9 below the bottom", {120, 39.1f}, true},
        {"11 above the top", {120, 91}, false},
        {"centre inside", {120, 60}, true},
        {"corner within the radius", {93, 43}, true},
        {"diagonal beyond the corner", {92, 42}, false},
    };
    // The distance from the centre to the rectangle loses its fraction before it is compared with
    // the radius: 10.9 counts as 10 and hits, 11.0 misses. At the corner, (93, 43) is 7 away on
    // each axis, about 9.9 in all, and (92, 42) is 8 away, about 11.3.
    for (const RectCase& rc : cases) {
        CircularCollisiion probe(rc.centre, 10);
        EXPECT_EQ(probe.intersectsRectangle({100, 50}, 40, 30), rc.hit) << rc.name;
    }
}

TEST(OBB2dTest, VectorHelpers) {
    float length = 0;
    EXPECT_EQ(Vec3Length(length, MAKE_VECTOR3(3, 4, 0)), 5);
    EXPECT_EQ(Vec3Length(length, MAKE_VECTOR3(1, 1, 1)), 1) << "an approximation, not sqrt(3)";
    EXPECT_EQ(Vec3Length(length, MAKE_VECTOR3(-30, 0, -40)), 50);

    VECTOR3 cross;
    Vec3Cross(cross, MAKE_VECTOR3(1, 0, 0), MAKE_VECTOR3(0, 1, 0));
    EXPECT_EQ(cross.z, 1);

    // The output starts with recognisable values, so a component that a call must leave alone can
    // be told from one it wrote.
    VECTOR4 out = MAKE_VECTOR4(9, 9, 9, 7);
    Vec4Normalize(out, MAKE_VECTOR4(0, 3, 4, 100));
    EXPECT_FLOAT_EQ(out.y, 0.6f);
    EXPECT_FLOAT_EQ(out.z, 0.8f);
    EXPECT_EQ(out.w, 7) << "w of the output keeps its value";
    Vec4Normalize(out, MAKE_VECTOR4(0, 0, 0.00005f, 0));
    EXPECT_FLOAT_EQ(out.y, 0.6f) << "a near-zero vector leaves the output as it was";
    // The w inputs would add up to 100; the output keeps 7 because only x, y and z are summed.
    Vec4Add(out, MAKE_VECTOR4(1, 2, 3, 50), MAKE_VECTOR4(1, 1, 1, 50));
    EXPECT_EQ(out.w, 7);

    VECTOR2 v2;
    // The nested call works because Vec2Sub also returns its result: (4, 6) minus (1, 2) is (3,
    // 4), of length 5.
    EXPECT_FLOAT_EQ(Vec2Length(length, Vec2Sub(v2, MAKE_VECTOR2(4, 6), MAKE_VECTOR2(1, 2))), 5);
}

}  // namespace

/*
 * Keeps four rectangular outlines for the character and picks one by state number. Contact tests
 * need world coordinates, so refresh has to run after the box has moved and before the outline
 * from get is tested. The two state tables use different numbers for the same shapes and cannot
 * stand in for each other.
 */
#include "run/RoleShapes.h"

RoleShape roleShapeForState(int state) {
    switch (state) {
    case 1:
    case 3:
        return RoleShape::Jump;
    case 5:
        return RoleShape::Fly;
    case 6:
        return RoleShape::Sprint;
    default:
        return RoleShape::Normal;
    }
}

RoleShape runningRoleShapeForState(int state) {
    switch (state) {
    case 10:
        return RoleShape::Jump;
    case 12:
        return RoleShape::Sprint;
    case 13:
        return RoleShape::Fly;
    default:
        return RoleShape::Normal;
    }
}

namespace {

OBB2d rectangle(float left, float bottom, float right, float top) {
    return OBB2d({{left, bottom}, {left, top}, {right, top}, {right, bottom}});
}

void reproject(OBB2d& polygon, const eng::AffineTransform& boxToWorld) {
    const std::vector<eng::Vec2>& start = polygon.startVertices();
    for (size_t i = 0; i < start.size(); ++i) {
        // Working from the start vertices, not the current ones, keeps one frame's transform from
        // piling onto the last. Both lists are built with the same four points, so setVertex
        // overwrites and does not append.
        polygon.setVertex(static_cast<int>(i), boxToWorld.apply(start[i]));
    }
}

}  // namespace

// The normal outline reaches 5 px above the box and the jump outline 15 px; the fly outline is
// three quarters of the box's height wide, so it reaches ahead of the box.
RoleShapes::RoleShapes(const eng::Size& boxSize)
    : normal_(rectangle(0.2f * boxSize.width, 5, 0.8f * boxSize.width, 75)),
      jump_(rectangle(0.2f * boxSize.width, 0.4f * boxSize.height, 0.8f * boxSize.width,
                      boxSize.height + 15)),
      sprint_(rectangle(0, 5, boxSize.width, 52)),
      fly_(rectangle(0, 0.5f * boxSize.height, 0.75f * boxSize.height, boxSize.height)) {}

void RoleShapes::refresh(const eng::AffineTransform& boxToWorld) {
    reproject(normal_, boxToWorld);
    reproject(jump_, boxToWorld);
    reproject(sprint_, boxToWorld);
    reproject(fly_, boxToWorld);
}

OBB2d* RoleShapes::get(RoleShape shape) {
    switch (shape) {
    case RoleShape::Jump:
        return &jump_;
    case RoleShape::Sprint:
        return &sprint_;
    case RoleShape::Fly:
        return &fly_;
    case RoleShape::Normal:
        break;
    }
    // The pointer leads into this object, so it must not outlive it.
    return &normal_;
}

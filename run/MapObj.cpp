/*
 * Builds the track's map pieces and keeps their collision polygons in step with their movement.
 * setObjOBB2d() stores the same points twice, in local and in world space, and convertCoordinate()
 * later recomputes the world set from the local one.
 */
#include "run/MapObj.h"

#include "engine/base/Color.h"

MapObj* MapObj::create(const std::string& frameName, int type, int imageID, int /*textureKind*/) {
    return eng::createWith<MapObj>([&](MapObj& piece) { return piece.initWithSpriteFrameName(frameName); },
                                   type, imageID, frameName);
}

MapObj* MapObj::createWithTexture(eng::Texture2D* texture, int type, int imageID) {
    // A null texture makes initialization fail before the sprite sees it.
    return eng::createWith<MapObj>(
        [texture](MapObj& piece) { return texture != nullptr && piece.initWithTexture(texture); }, type, imageID,
        "");
}

MapObj::MapObj(int pieceType, int pieceImageID, const std::string& pieceFileName)
    : type(pieceType), imageID(pieceImageID), fileName(pieceFileName) {}

MapObj::~MapObj() = default;

bool MapObj::init() { return eng::Sprite::init(); }

MapObj* MapObj::clone() const {
    // Only type, image id and file name carry over. Flags, marker, angle and polygons start at
    // their defaults, and the copy has no parent yet.
    MapObj* copy =
        eng::createWith<MapObj>([this](MapObj& made) { return made.initWithFile(fileName); }, type, imageID, fileName);
    if (copy == nullptr) return nullptr;
    copy->setPosition(getPosition() - eng::Vec2(50, 50));
    copy->setColor(eng::Color3B(0, 100, 0));
    return copy;
}

void MapObj::setObjOBB2d(const std::vector<eng::Vec2>& localVertices) {
    // The world transform depends on the ancestors, so the piece must be on the track first; any
    // earlier polygons stay as they were.
    if (getParent() == nullptr) return;
    const eng::AffineTransform toWorld = getNodeToWorldTransform();
    std::vector<eng::Vec2> world;
    world.reserve(localVertices.size());
    for (const eng::Vec2& p : localVertices) world.push_back(toWorld.apply(p));
    drawOOBB2d = std::make_unique<OBB2d>(localVertices);
    collidOOBB2d = std::make_unique<OBB2d>(std::move(world));
}

void MapObj::convertCoordinate() {
    if (!collidOOBB2d || !drawOOBB2d) return;
    const eng::AffineTransform toWorld = getNodeToWorldTransform();
    const std::vector<eng::Vec2>& local = drawOOBB2d->startVertices();
    const size_t count = collidOOBB2d->startVertices().size();
    for (size_t i = 0; i < count && i < local.size(); ++i) {
        // Starts from the local points each time, so rounding errors do not build up from frame to
        // frame. Vertices are paired by index, so both polygons must keep the same order.
        collidOOBB2d->setVertex(static_cast<int>(i), toWorld.apply(local[i]));
    }
}

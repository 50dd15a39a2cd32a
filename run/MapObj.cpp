#include "run/MapObj.h"

#include "engine/base/Color.h"

MapObj* MapObj::create(const std::string& frameName, int type, int imageID, int /*textureKind*/) {
    MapObj* piece = new MapObj(type, imageID, frameName);
    if (!piece->initWithSpriteFrameName(frameName)) {
        delete piece;
        return nullptr;
    }
    piece->autorelease();
    return piece;
}

MapObj* MapObj::createWithTexture(eng::Texture2D* texture, int type, int imageID) {
    MapObj* piece = new MapObj(type, imageID, "");
    if (texture == nullptr || !piece->initWithTexture(texture)) {
        delete piece;
        return nullptr;
    }
    piece->autorelease();
    return piece;
}

MapObj::MapObj(int type, int imageID, const std::string& fileName)
    : type(type), imageID(imageID), fileName(fileName) {}

MapObj::~MapObj() = default;

bool MapObj::init() { return eng::Sprite::init(); }

MapObj* MapObj::clone() const {
    MapObj* copy = new MapObj(type, imageID, fileName);
    if (!copy->initWithFile(fileName)) {
        delete copy;
        return nullptr;
    }
    copy->autorelease();
    copy->setPosition(getPosition() - eng::Vec2(50, 50));
    copy->setColor(eng::Color3B(0, 100, 0));
    return copy;
}

void MapObj::setObjOBB2d(const std::vector<eng::Vec2>& localVertices) {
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
        collidOOBB2d->setVertex(static_cast<int>(i), toWorld.apply(local[i]));
    }
}

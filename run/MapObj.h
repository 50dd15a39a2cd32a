// One map piece of a song level on the track (ground strip, barrier or ornament), made from a
// MAPS_INFO record: a sprite with the flags of its life on the track and its two collision
// polygons, the drawing one in the piece's own space and the collision one in world space.
// Pixels. Reference-counted; the track container holds it, and it owns its polygons.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/nodes/Sprite.h"
#include "run/OBB2d.h"

class MapObj : public eng::Sprite {
public:
    // From the sprite frame frameName; the texture kind is not used. Autoreleased; null when
    // the frame cannot be used.
    static MapObj* create(const std::string& frameName, int type, int imageID, int textureKind);
    static MapObj* createWithTexture(eng::Texture2D* texture, int type, int imageID);

    ~MapObj() override;
    bool init() override;

    // The level editor's copy: the same piece from the image file fileName, 50 px left of and
    // below this one, tinted green. Autoreleased; null when the file cannot be used.
    MapObj* clone() const;

    // Builds the drawing polygon from the points (own space) and the collision polygon from
    // them converted to world space. Does nothing while the piece has no parent.
    void setObjOBB2d(const std::vector<eng::Vec2>& localVertices);
    // Brings the collision polygon to where the piece is now (it scrolls, rotates and moves).
    void convertCoordinate();
    OBB2d* getCollidOOBB2d() const { return collidOOBB2d.get(); }
    OBB2d* getDrawOOBB2d() const { return drawOOBB2d.get(); }

    int getType() const { return type; }
    int getImageID() const { return imageID; }
    const std::string& getFileName() const { return fileName; }
    void setObjMarker(int value) { objMarker = value; }
    int getObjMarker() const { return objMarker; }
    void setRotateAngle(int value) { rotateAngle = value; }
    int getRotateAngle() const { return rotateAngle; }
    void setInitialPosY(float value) { initialPosY = value; }
    float getInitialPosY() const { return initialPosY; }
    void setIsUpdate(bool value) { isUpdate = value; }
    bool getIsUpdate() const { return isUpdate; }
    void setIsGround(bool value) { isGround = value; }
    bool getIsGround() const { return isGround; }
    void setIsWall(bool value) { isWall = value; }
    bool getIsWall() const { return isWall; }
    void setIsPlayAction(bool value) { isPlayAction = value; }
    bool getIsPlayAction() const { return isPlayAction; }
    void setIsFadeOut(bool value) { isFadeOut = value; }
    bool getIsFadeOut() const { return isFadeOut; }
    void setIsMayColor(bool value) { isMayColor = value; }
    bool getIsMayColor() const { return isMayColor; }
    void setIsActionOut(bool value) { isActionOut = value; }
    bool getIsActionOut() const { return isActionOut; }
    void setIsActionOver(bool value) { isActionOver = value; }
    bool getIsActionOver() const { return isActionOver; }
    // The chart mode's speed of the piece, px per second: it moves each of its pieces by this ×
    // dt. 1 until it sets one (it sets every ground and barrier it builds; no song level reads it).
    void setMoveScale(float value) { moveScale = value; }
    float getMoveScale() const { return moveScale; }

protected:
    friend class eng::Creator;
    MapObj(int pieceType, int pieceImageID, const std::string& pieceFileName);

private:
    float moveScale = 1;
    int type;
    int imageID;
    int objMarker = -1;  // index of the piece's record in its screen bucket
    int rotateAngle = 0;
    std::string fileName;  // "" when made from a texture
    std::unique_ptr<OBB2d> collidOOBB2d;  // world space
    std::unique_ptr<OBB2d> drawOOBB2d;    // own space
    float initialPosY = 0;   // resting y, the target of the enter action
    bool isUpdate = true;    // the enter action is still to come
    bool isGround = false;   // the character can stand on it
    bool isWall = false;     // side contact kills
    bool isPlayAction = true;   // the level's special ornament action has not started
    bool isFadeOut = false;     // the glow has been handed to the flash list
    bool isMayColor = true;     // the glow may flash now
    bool isActionOut = true;    // the leave action is still to come
    bool isActionOver = true;   // the current enter or leave action has finished
};

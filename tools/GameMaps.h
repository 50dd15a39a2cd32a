// The level editor's map layer: the track pieces (MapObj: 1 ground, 2 barrier, 4 ornament) of
// one 200-beat segment over the note layer it owns, placed, dragged, snapped to a 35.5-point
// grid, collected, aligned, copied and deleted; a segment is loaded from and saved to its level
// files, the map first. Points in the layer's space. Created once by the editor scene, which
// forwards touches, the mouse wheel and its buttons. Every list holds one reference to each
// piece in it.
//
// GameMaps.cpp holds segments, files and piece operations; GameMapsTouch.cpp the touches;
// GameMapsDecor.cpp the decorations and the per-level ornament tables.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/nodes/Layer.h"

class GameNote;
class MapObj;

namespace eng {
class Sprite;
class Touch;
namespace ui {
class ImageView;
}
}  // namespace eng

class GameMaps : public eng::Layer {
public:
    static GameMaps* create();
    ~GameMaps() override;
    bool init() override;

    static constexpr float kCell = 35.5f;  // the snapping cell, square
    static constexpr int kSelectionTag = 12;
    static constexpr int kGroundLabelTag = 1110;
    static constexpr int kWallLabelTag = 1111;
    static constexpr int kNoticeTag = 125;
    static constexpr const char* kFont = "res/fonts/tswd.ttf";

    // ---- Creation and segments
    void loadGameMapUI();
    // Shows the segment on the note layer and clears the pieces; false, changing nothing, when
    // the note layer refuses.
    bool initMusicNote(int startBeat, int endBeat);
    void updateMap();  // clears the pieces only
    // `name` relative to the writable directory; loads the segment's note file too.
    void loadMap(const std::string& name, int endBeat);
    // Saves the segment on screen (map, then notes); with a non-zero endBeat then shows that
    // segment when it is not the one on screen. False when a write failed: the unsaved mark
    // stays and the segment stays.
    bool saveMapData(int startBeat, int endBeat);
    bool getIsSave(int startBeat, int endBeat) const;
    int getTotalBeat() const;
    void initNotePos();
    bool loadMusicScore(int startBeat, int endBeat);

    // ---- Scrolling
    bool moveMaps(const eng::Vec2& offset);  // the mouse wheel
    void moveMapsUp(float dy);
    void initMapsPoint();

    // ---- Touches: `position` in layer space; `offset` the touch's start minus its current
    // point in view coordinates (y down); `location` the current point in scene coordinates.
    bool touchBegan(const eng::Vec2& position, eng::Touch* touch);
    void moveMaps(const eng::Vec2& offset, const eng::Vec2& location, eng::Touch* touch);
    void onTouchEnd(const eng::Vec2& location);

    // ---- Pieces
    void createBarrier(const std::string& frameName, const eng::Vec2& position, int imageID, int type);
    void createMark(eng::ui::ImageView* imageWidget);
    void batchAddMapBlock();
    void setIsBatcAddMapBlock();
    void multiselectOperation();
    void copyOperation();
    void copyMapObj();
    void pasteMapObj();
    void alignOperation();
    void alignAllOperation();
    void rotateNode();
    void deleteSprite(bool deleteMode);
    void setGorundAttribute();
    void setWallAttribute();
    bool isExist(MapObj* piece) const;

    // ---- Decorations (GameMapsDecor.cpp)
    eng::Sprite* addTouchEffect(MapObj* piece);  // the existing mark when it has one
    void addOrnamentEffect(int imageID, MapObj* piece);
    void addBarrierBackground(int imageID, MapObj* piece);
    void addGroundBackground(int imageID, MapObj* piece);
    void addSprite(MapObj* piece, int imageID);
    void addHammer(MapObj* piece);
    // Where an ornament released in cell (cx, cy) goes on `level`; false when it stays.
    static bool ornamentSnap(int level, int imageID, int cx, int cy, eng::Vec2& out);

    // ---- What a look from outside (the editor scene, tests) needs
    GameNote* getNoteLayer() const { return noteLayer; }
    float getBeatWidth() const { return beatWidth; }
    int getSegmentEndBeat() const { return segmentEndBeat; }
    bool getIsChanged() const { return isChanged; }
    bool getIsDeleteMode() const { return isDeleteMode; }
    bool getIsMultiselect() const { return isMultiselect; }
    bool getIsCopyMode() const { return isCopyMode; }
    bool getIsBatchAdd() const { return isBatchAdd; }
    int getCopyCount() const { return copyCount; }
    eng::ui::ImageView* getRegionFrame() const { return regionFrame; }
    MapObj* getSelectedPiece() const { return selectedPiece; }
    const std::vector<MapObj*>& getMapPieces() const { return mapPieces; }
    const std::vector<MapObj*>& getMultiPieces() const { return multiPieces; }
    const std::vector<MapObj*>& getPastedPieces() const { return pastedPieces; }
    const std::vector<MapObj*>& getRegionPieces() const { return regionPieces; }

protected:
    friend class eng::Creator;
    GameMaps() = default;

private:
    static int currentLevel();  // the level at the selected index of the level order
    void clearPieces();
    void removeMark(MapObj* piece);
    void addPiece(MapObj* piece, int z);
    void removePiece(MapObj* piece);
    void addAttributeLabel(MapObj* piece, int tag, const char* text);
    void snapSelected(const eng::Vec2& location);
    void resizeRegion(const eng::Vec2& location);
    void collectRegion();
    void moveSelected(const eng::Vec2& offset, const eng::Vec2& location);
    void copyStep(const eng::Vec2& offset);
    void align(bool rightward);
    void showNotice();
    MapObj* copyOf(MapObj* source) const;

    eng::Size visibleSize;
    float beatWidth = 0;
    GameNote* noteLayer = nullptr;  // non-owning: a child of this layer
    eng::Vec2 lastDragOffset;
    int segmentEndBeat = 200;
    int copyCount = 0;
    int copyImageID = 0;
    int copyType = 0;
    bool isNoteTouch = false;
    bool isChanged = false;
    bool isDeleteMode = false;
    bool isMultiselect = false;
    bool isCopyMode = false;
    bool isBatchAdd = false;
    eng::ui::ImageView* regionFrame = nullptr;  // non-owning: a child of this layer while drawn
    MapObj* selectedPiece = nullptr;            // non-owning: always in mapPieces
    std::vector<MapObj*> mapPieces;
    std::vector<MapObj*> multiPieces;
    std::vector<MapObj*> pastedPieces;
    std::vector<MapObj*> regionPieces;
    std::string lastFileName;
    int lastImageID = 1;
    int lastType = 0;
};

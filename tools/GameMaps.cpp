/*
 * Keeps the pieces of the segment being edited and carries out the editor's operations on them.
 * initMusicNote chooses a segment and empties the layer, loadMap fills it from JSON, and
 * saveMapData sends mapPieces to GameArchive and asks the note layer to save its notes. New pieces
 * enter both the scene tree and mapPieces, the list that gets saved; the other lists hold further
 * references to pieces for group operations. Operations act on selectedPiece, on the collected
 * region or on both, so removing a piece must also clear those pointers.
 */
#include "tools/GameMaps.h"

#include <algorithm>

#include <json/json.h>

#include "core/data/EncryptUtil.h"
#include "core/data/FormatString.h"
#include "core/save/UserData.h"
#include "core/ui/GameHelper.h"
#include "engine/actions/Actions.h"
#include "engine/base/Color.h"
#include "engine/base/Log.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"
#include "engine/ui/ImageView.h"
#include "run/LevelRecords.h"
#include "run/MapObj.h"
#include "tools/GameArchive.h"
#include "tools/GameNote.h"

namespace {

void retainInto(std::vector<MapObj*>& list, MapObj* piece) {
    // The list owns a reference of its own, so a piece stays valid here even after it leaves the
    // scene tree.
    piece->retain();
    list.push_back(piece);
}

void releaseAll(std::vector<MapObj*>& list) {
    // Drops one reference per entry. A piece that is also in another list or in the scene lives
    // on.
    for (MapObj* piece : list) piece->release();
    list.clear();
}

// Takes the piece out of the list (and drops the list's reference); false when it was not in it.
bool eraseFrom(std::vector<MapObj*>& list, MapObj* piece) {
    auto at = std::find(list.begin(), list.end(), piece);
    if (at == list.end()) return false;
    // The entry goes before the reference, so the list never holds a pointer to a destroyed piece.
    list.erase(at);
    piece->release();
    return true;
}

bool contains(const std::vector<MapObj*>& list, const MapObj* piece) {
    return std::find(list.begin(), list.end(), piece) != list.end();
}

// A key of a map element whose JSON type is not the one the files hold: read as 0 (or false).
void logWrongTypes(const Json::Value& element, Json::ArrayIndex index, const std::string& name) {
    // Reading a const element yields null for a missing key and adds nothing. A missing number is
    // therefore logged like a wrong one, while a missing flag below passes silently.
    for (const char* key : {"type", "imageID", "x", "y", "rotate"}) {
        const Json::Value& v = element[key];
        if (!v.isNumeric()) eng::log("%s: piece %u: \"%s\" is not a number: read as 0", name.c_str(), index, key);
    }
    for (const char* key : {"isGround", "isWall"}) {
        const Json::Value& v = element[key];
        if (!v.isNull() && !v.isBool()) eng::log("%s: piece %u: \"%s\" is not a boolean", name.c_str(), index, key);
    }
}

}  // namespace

GameMaps* GameMaps::create() { return eng::create<GameMaps>(); }

GameMaps::~GameMaps() {
    releaseAll(mapPieces);
    releaseAll(multiPieces);
    releaseAll(pastedPieces);
    releaseAll(regionPieces);
}

bool GameMaps::init() {
    if (!eng::Layer::init()) return false;
    visibleSize = eng::Director::getInstance()->getVisibleSize();
    // A note layer that cannot be made does not fail init; the methods that use noteLayer test it
    // for null.
    loadGameMapUI();
    return true;
}

void GameMaps::loadGameMapUI() {
    noteLayer = GameNote::create();
    if (!noteLayer) {
        eng::log("GameMaps: the note layer could not be made");
        return;
    }
    addChild(noteLayer, 10);
    beatWidth = noteLayer->getBeatWidth();
}

int GameMaps::currentLevel() { return GameHelper::getLevelIdAt(UserData::getInstance()->getUserMusicID()); }

// ---- Segments and files

bool GameMaps::initMusicNote(int startBeat, int endBeat) {
    // The note layer goes first, so its refusal leaves the pieces and segmentEndBeat untouched.
    if (!noteLayer || !noteLayer->initMusicNote(startBeat, endBeat)) return false;
    UserData::getInstance()->setStartBeat(endBeat);
    segmentEndBeat = endBeat;
    updateMap();
    return true;
}

void GameMaps::updateMap() {
    isNoteTouch = false;
    // The unsaved mark is dropped together with the pieces, so edits have to be saved before this
    // runs.
    isChanged = false;
    clearPieces();
}

void GameMaps::clearPieces() {
    // The mark comes off while the selected piece is surely alive. The pieces are then detached
    // while the list still holds them, and released last.
    removeMark(selectedPiece);
    for (MapObj* piece : mapPieces) piece->removeFromParent();
    releaseAll(mapPieces);
    selectedPiece = nullptr;
}

bool GameMaps::saveMapData(int startBeat, int endBeat) {
    // The files are named by segmentEndBeat, not by the endBeat argument, which names the segment
    // to show next. With 200 on screen and 400 passed, Map_200 is written and 400 is then shown.
    // The notes are attempted even if the map failed.
    const bool mapSaved = GameArchive::getInstance()->saveMap(mapPieces, segmentEndBeat);
    const bool notesSaved = noteLayer && noteLayer->saveNoteData();
    if (!mapSaved || !notesSaved) {
        eng::log("GameMaps: segment %d not saved: it stays on screen and unsaved", segmentEndBeat);
        return false;
    }
    isChanged = false;
    // Showing the segment on screen again would rebuild it from the chart and drop its pieces.
    if (endBeat != 0 && endBeat != segmentEndBeat) initMusicNote(startBeat, endBeat);
    return true;
}

bool GameMaps::getIsSave(int startBeat, int endBeat) const {
    return isChanged && noteLayer && noteLayer->getIsSave(startBeat, endBeat);
}

int GameMaps::getTotalBeat() const { return noteLayer ? noteLayer->getTotalBeat() : 0; }

void GameMaps::initNotePos() {
    if (noteLayer) noteLayer->initNotePos();
}

bool GameMaps::loadMusicScore(int startBeat, int endBeat) {
    return noteLayer && noteLayer->loadMusicScore(startBeat, endBeat);
}

// endBeat only selects the note file here. segmentEndBeat is left alone, so initMusicNote has to
// have shown the same segment first, or a later save would go to another segment's files.
void GameMaps::loadMap(const std::string& name, int endBeat) {
    updateMap();
    const int level = currentLevel();
    const Json::Value document = EncryptUtil::loadJson(name, false, false);
    // A missing file, or null (a segment saved empty), is an empty segment.
    if (!document.isArray() && !document.isNull() && EncryptUtil::isFileExistWritablePath(name)) {
        eng::log("GameMaps: %s is not a JSON array of pieces: the segment is empty", name.c_str());
    }
    // The array test guards the indexing: a JSON object also has a size but cannot be read by
    // number.
    for (Json::ArrayIndex i = 0; document.isArray() && i < document.size(); ++i) {
        const Json::Value& element = document[i];
        if (!element.isObject()) {
            eng::log("GameMaps: %s: piece %u is not an object: left out", name.c_str(), i);
            continue;
        }
        logWrongTypes(element, i, name);
        const MAPS_INFO info = mapInfoFromJson(element);
        std::string frame;
        if (info.type == 4) {
            // Only ornament frames depend on the level: level 3 with image 5 gives
            // "ornament_3_5_1.png". Barriers and ground share their frames between levels.
            frame = formatString("ornament_%d_%d_1.png", level, info.imageID);
        } else if (info.type == 2) {
            frame = formatString("barrier_%d_1.png", info.imageID);
        } else if (info.type == 1) {
            frame = formatString("ground_%d_1.png", info.imageID);
        } else {
            // A piece left out here never reaches mapPieces, so the next save of the segment drops
            // it from the file too.
            eng::log("GameMaps: %s: piece %u has type %d: left out", name.c_str(), i, info.type);
            continue;
        }
        MapObj* piece = MapObj::create(frame, info.type, info.imageID, 0);
        if (!piece) {
            eng::log("GameMaps: %s: piece %u has no frame %s: left out", name.c_str(), i, frame.c_str());
            continue;
        }
        // The tag repeats the type because pasteMapObj chooses a copy's decoration by tag.
        piece->setTag(info.type);
        // Every kind keeps its angle for the next save.
        piece->setRotation(static_cast<float>(info.rotate));
        // setRotation turns the picture; this stored angle is the one GameArchive saves.
        piece->setRotateAngle(info.rotate);
        if (info.type == 1) {
            piece->setIsGround(info.isGround);
            piece->setIsWall(info.isWall);
            if (info.isGround) addAttributeLabel(piece, kGroundLabelTag, "表");
            if (info.isWall) addAttributeLabel(piece, kWallLabelTag, "墙");
        } else {
            piece->setCascadeColorEnabled(false);
        }
        if (info.type == 4) addOrnamentEffect(info.imageID, piece);
        piece->setPosition(info.x, info.y);
        addPiece(piece, 0);
    }
    // The notes are loaded even when the map file is missing or unusable.
    if (noteLayer) noteLayer->loadNote(formatString("LevelMap%d/Note_%d.json", level, endBeat));
}

// ---- Scrolling

bool GameMaps::moveMaps(const eng::Vec2& offset) {
    // The layer's x never goes above 0 here. From -10 an offset of 25 stops at 0 and returns true;
    // repeating it returns false. There is no limit in the other direction, and offset.y is
    // ignored.
    if (getPositionX() >= 0 && offset.x > 0) return false;
    setPositionX(std::min(0.0f, getPositionX() + offset.x));
    return true;
}

// Keeps y between -498 and 0: from -490, a dy of -20 gives -498, not -510.
void GameMaps::moveMapsUp(float dy) { setPositionY(std::clamp(getPositionY() + dy, -498.0f, 0.0f)); }

void GameMaps::initMapsPoint() { setPositionX(0); }

// ---- Pieces

void GameMaps::addPiece(MapObj* piece, int z) {
    addChild(piece, z);
    // Besides the parent's reference the list takes its own, which removePiece and clearPieces
    // give back.
    retainInto(mapPieces, piece);
}

void GameMaps::removePiece(MapObj* piece) {
    removeMark(piece);
    // The extra reference keeps the piece alive through both losses, the list's and the parent's.
    // The caller still has to clear selectedPiece if it pointed here.
    piece->retain();
    eraseFrom(mapPieces, piece);
    piece->removeFromParent();
    piece->release();
}

void GameMaps::removeMark(MapObj* piece) {
    if (piece && piece->getChildByTag(kSelectionTag)) piece->removeChildByTag(kSelectionTag);
}

void GameMaps::addAttributeLabel(MapObj* piece, int tag, const char* text) {
    // The tag allows one label of each kind, so marking a piece again is harmless.
    if (piece->getChildByTag(tag)) return;
    eng::Label* label = eng::Label::createWithTTF(text, kFont, 20);
    // Without the font only the label is missing; the attribute itself is set by the caller.
    if (!label) return;
    label->setPosition(piece->getContentSize().width * 0.5f, piece->getContentSize().height * 0.5f);
    piece->addChild(label, 0, tag);
}

void GameMaps::createBarrier(const std::string& frameName, const eng::Vec2& position, int imageID, int type) {
    // Remembered for batchAddMapBlock, which fills a region with the last piece requested here.
    lastFileName = frameName;
    lastImageID = imageID;
    lastType = type;
    MapObj* piece = MapObj::create(frameName, type, imageID, 0);
    if (!piece) {
        eng::log("GameMaps: no frame %s: no piece made", frameName.c_str());
        return;
    }
    piece->setCascadeColorEnabled(false);
    // Subtracting the layer's position keeps the new piece in view after scrolling: with a visible
    // width of 1000 and the layer at x -300, it lands at 700 + 300 = 1000 in layer space. Copy
    // mode takes the given x unchanged.
    const float x = isCopyMode ? position.x : visibleSize.width * 0.7f - getPositionX();
    piece->setPosition(x, position.y + 50 - getPositionY());
    piece->setTag(type);
    addChild(piece, 1);
    // The old selection must lose its mark before the pointer moves on, or two pieces would look
    // selected.
    removeMark(selectedPiece);
    if (type == 4) addOrnamentEffect(imageID, piece);
    selectedPiece = piece;
    addTouchEffect(piece);
    retainInto(mapPieces, piece);
}

void GameMaps::createMark(eng::ui::ImageView* imageWidget) {
    if (!imageWidget) return;
    // The widget's tag serves as both the type and the image ID of the new piece.
    const int tag = imageWidget->getTag();
    MapObj* piece = MapObj::create(imageWidget->getFileName(), tag, tag, 0);
    if (!piece) {
        eng::log("GameMaps: no frame %s: no mark made", imageWidget->getFileName().c_str());
        return;
    }
    piece->setTag(tag);
    piece->setPosition(visibleSize.width * 0.5f - getPositionX(), visibleSize.height * 0.5f);
    addPiece(piece, 0);
}

void GameMaps::batchAddMapBlock() {
    // Needs an earlier createBarrier to supply the frame name and a region frame still on the
    // layer.
    if (lastFileName.empty() || !regionFrame) return;
    const eng::Vec2 corner = regionFrame->getPosition();
    const eng::Size size = regionFrame->getContentSize();
    // Columns count from 1 and the end is exclusive. A frame at x 80, 60 wide, gives 80 / 35.5 + 1
    // = 3 and 140 / 35.5 + 2 = 5 after truncation: columns 3 and 4, covering x 71 to 142.
    const int firstColumn = static_cast<int>(corner.x / kCell + 1);
    const int endColumn = static_cast<int>((corner.x + size.width) / kCell + 2);
    // Rows count from 0, and the frame reaches down from corner.y. With y 150 and height 60 the
    // rows run from 90 / 35.5 = 2 to before 150 / 35.5 + 1 = 5, so 2, 3 and 4.
    const int firstRow = static_cast<int>((corner.y - size.height) / kCell);
    const int endRow = static_cast<int>(corner.y / kCell + 1);
    for (int i = firstColumn; i < endColumn; ++i) {
        for (int j = firstRow; j < endRow; ++j) {
            MapObj* piece = MapObj::create(lastFileName, lastType, lastImageID, 0);
            if (!piece) return;  // the frame is gone: no row would be made
            // Gives the cell's centre. The half cell is subtracted for x and added for y because
            // of the different counting: column 3 and row 2 both lie at 88.75.
            piece->setPosition(i * kCell - kCell * 0.5f, j * kCell + kCell * 0.5f);
            addPiece(piece, 0);
        }
    }
}

void GameMaps::setIsBatcAddMapBlock() { isBatchAdd = true; }

void GameMaps::multiselectOperation() {
    isMultiselect = !isMultiselect;
    // Switching the mode either way drops the single selection, mark first while the pointer is
    // still set.
    removeMark(selectedPiece);
    selectedPiece = nullptr;
}

void GameMaps::copyOperation() { isCopyMode = true; }

void GameMaps::copyMapObj() {}

MapObj* GameMaps::copyOf(MapObj* source) const {
    // Editor pieces come from sheet frames, which clone's image-file load cannot find.
    MapObj* copy = MapObj::create(source->getFileName(), source->getType(), source->getImageID(), 0);
    // The clone is the fallback when the frame cannot be found, and it is returned without the
    // shift and tint below. It may be null, which pasteMapObj checks.
    if (!copy) return source->clone();
    // The shift and the green tint let the copy be told from its source.
    copy->setPosition(source->getPosition() - eng::Vec2(50, 50));
    copy->setColor(eng::Color3B(0, 100, 0));
    return copy;
}

void GameMaps::pasteMapObj() {
    for (MapObj* source : regionPieces) {
        MapObj* copy = copyOf(source);
        if (!copy) {
            eng::log("GameMaps: %s cannot be copied: left out", source->getFileName().c_str());
            continue;
        }
        copy->setTag(source->getTag());
        addChild(copy, 1);
        if (source->getTag() == 2) {
            addBarrierBackground(source->getImageID(), copy);
        } else {
            addGroundBackground(source->getImageID(), copy);
        }
        retainInto(pastedPieces, copy);
        // The copy is in two lists and so needs two references; being in mapPieces is what gets it
        // saved.
        retainInto(mapPieces, copy);
    }
    // The sources leave the region after the loop, so another paste does nothing until a new
    // region is collected.
    releaseAll(regionPieces);
}

void GameMaps::alignOperation() { align(true); }

void GameMaps::alignAllOperation() { align(false); }

void GameMaps::align(bool rightward) {
    if (regionPieces.size() < 2) {
        showNotice();
        return;
    }
    // Sorting reorders regionPieces itself. The front piece becomes the anchor: the leftmost for
    // rightward alignment, otherwise the rightmost. Pieces with equal x keep their order.
    std::stable_sort(regionPieces.begin(), regionPieces.end(), [rightward](const MapObj* a, const MapObj* b) {
        return rightward ? a->getPositionX() < b->getPositionX() : a->getPositionX() > b->getPositionX();
    });
    const MapObj* first = regionPieces.front();
    const float step = rightward ? first->getContentSize().width : -first->getContentSize().width;
    for (size_t k = 1; k < regionPieces.size(); ++k) {
        // Only the anchor's width sets the spacing. An anchor at x 71 and 35.5 wide puts the next
        // pieces at 106.5 and 142, or at 35.5 and 0 going left, all on its y.
        regionPieces[k]->setPosition(first->getPositionX() + static_cast<float>(k) * step, first->getPositionY());
    }
}

void GameMaps::showNotice() {
    eng::LayerColor* notice =
        eng::LayerColor::create(eng::Color4B(0, 0, 0, 125), visibleSize.width, visibleSize.height);
    if (!notice) return;
    notice->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    notice->setPosition(-getPosition());  // over the screen, wherever the map is scrolled
    if (eng::Label* text = eng::Label::createWithTTF("请至少选择两个物体", kFont, 40)) {
        text->setPosition(visibleSize.width * 0.5f, visibleSize.height * 0.5f);
        notice->addChild(text);
    }
    addChild(notice, 1000, kNoticeTag);
    // Each notice starts its own two-second timer, and each timer removes one child with the tag;
    // the test covers a notice that is already gone.
    runAction(eng::Sequence::create(eng::DelayTime::create(2), eng::CallFunc::create([this] {
                                        if (getChildByTag(kNoticeTag)) removeChildByTag(kNoticeTag);
                                    })));
}

void GameMaps::rotateNode() {
    if (!selectedPiece) return;
    selectedPiece->setRotation(selectedPiece->getRotation() + 90);
    // The angle is not wrapped: a fourth turn from 0 stores 360 and a fifth 450.
    selectedPiece->setRotateAngle(static_cast<int>(selectedPiece->getRotation()));
}

void GameMaps::deleteSprite(bool deleteMode) {
    isDeleteMode = deleteMode;
    if (!regionPieces.empty()) {
        // removePiece changes mapPieces, not the list walked here, and the region's own references
        // keep its pieces valid until releaseAll.
        for (MapObj* piece : regionPieces) removePiece(piece);
        releaseAll(regionPieces);
        selectedPiece = nullptr;
    } else if (selectedPiece) {
        removePiece(selectedPiece);
        // The piece may be destroyed by now, so the pointer must not outlive the call.
        selectedPiece = nullptr;
    }
}

void GameMaps::setGorundAttribute() {
    auto mark = [this](MapObj* piece) {
        piece->setIsGround(true);
        addAttributeLabel(piece, kGroundLabelTag, "表");
    };
    // A piece may be selected and also be in either list. Marking it twice changes nothing, since
    // the flag is simply set again and the label is not doubled.
    if (selectedPiece) mark(selectedPiece);
    for (MapObj* piece : multiPieces) mark(piece);
    for (MapObj* piece : regionPieces) mark(piece);
}

void GameMaps::setWallAttribute() {
    auto mark = [this](MapObj* piece) {
        // The flag is saved for every type, but loadMap restores it only on pieces of type 1.
        piece->setIsWall(true);
        addAttributeLabel(piece, kWallLabelTag, "墙");
    };
    if (selectedPiece) mark(selectedPiece);
    for (MapObj* piece : multiPieces) mark(piece);
    for (MapObj* piece : regionPieces) mark(piece);
}

// Asks about the collected region, not about the map: a piece on screen but outside the region
// gives false.
bool GameMaps::isExist(MapObj* piece) const { return contains(regionPieces, piece); }

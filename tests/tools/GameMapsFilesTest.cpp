// The map layer's level files: a segment built by hand and saved (map first, then notes) holds
// exactly the keys and JSON types the run reads, in creation order; the run's loader reads back
// the same records; loading and saving again gives the same bytes; an empty segment is null; a
// failed write keeps the segment unsaved.
#include "tools/GameMaps.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "run/LevelLoader.h"
#include "run/NoteObj.h"
#include "tests/tools/MapLayerFixture.h"
#include "tools/GameNote.h"

namespace {

using testing_support::MapLayerFixture;

// Notes at beats 2 and 6 (plain) and a long note from 4 to 8 in the first segment; beat 300 in
// the second. Pieces are made and dragged above them.
const std::vector<std::string> kChart = {"1,2,2", "2,4,3,0,0,8", "3,6,2", "4,300,2"};

using PieceKey = std::tuple<int, int, int, float, float, bool, bool>;
using NoteKey = std::tuple<int, int, int, int, int, float, int, float, float, float, float, int, std::string,
                           std::vector<std::string>>;

// Packs a record into an ordered tuple so that a multiset can hold it. The floats are compared
// exactly, so a coordinate that loses even its last bit on the way through JSON makes the loaded
// record differ.
PieceKey keyOf(const MAPS_INFO& m) { return {m.type, m.imageID, m.rotate, m.x, m.y, m.isGround, m.isWall}; }
// Several neighbouring fields are ints, so swapping two of them still compiles; the order must
// follow NoteKey. The touch type is not part of the key, as the loader's records are not compared
// on it.
NoteKey keyOf(const NOTE_INFO& n) {
    return {n.beat, n.category, n.way, n.passageway, n.endBeat, n.bpm, n.imageID,
            n.x,    n.y,        n.longEnd, n.floatNoteY, n.needTouch, n.fileName, n.effectNames};
}

class GameMapsFilesTest : public MapLayerFixture {
protected:
    // Uses the bounding box rather than the position, so the point lies in the middle of the node
    // whatever its anchor.
    static eng::Vec2 centre(const eng::Node* node) {
        const eng::Rect box = node->getBoundingBox();
        return eng::Vec2(box.getMidX(), box.getMidY());
    }
    // A parse failure is recorded but does not stop the test; the offending text is printed with
    // it, and the caller goes on with whatever value was left.
    static Json::Value parsed(const std::string& text) {
        Json::Value value;
        EXPECT_TRUE(eng::parseJson(text, value)) << text;
        return value;
    }
    // The name is appended as it stands, so it is a path relative to the writable directory, with
    // forward slashes.
    std::string writable(const std::string& name) const { return readFile(writableDir() + name); }

    // What the loader should hold, bucket by bucket, for the pieces and notes of a segment.
    void expect(std::vector<std::multiset<PieceKey>>& pieces, std::vector<std::multiset<NoteKey>>& notes,
                const GameMaps* map, int endBeat) const {
        // Positions on the layer are local to the segment on screen, while the loader's run
        // through the whole level. End beat 200 gives 200 / 200 - 1 = 0 and no shift; end beat 400
        // gives one segment width.
        const float shift = static_cast<float>((endBeat / 200 - 1) * LevelLoader::kSegmentWidth);
        for (const MapObj* p : map->getMapPieces()) {
            MAPS_INFO m;
            m.type = p->getType();
            m.imageID = p->getImageID();
            m.rotate = p->getRotateAngle();
            m.x = p->getPositionX() + shift;
            m.y = p->getPositionY();
            m.isGround = p->getIsGround();
            m.isWall = p->getIsWall();
            // Buckets are 1136 wide, and the cast drops the fraction: the ground at x 301.75 goes
            // to bucket 0. at() throws if a piece lies past the last bucket, so a wrong shift
            // cannot write out of range.
            pieces.at(static_cast<size_t>(m.x / 1136)).insert(keyOf(m));
        }
        // Notes get the same shift and bucket width as the pieces. Each field is read from the
        // live note, so edits made by touch, such as a new image or a dragged end, become part of
        // what the loader must return.
        for (const NoteObj* n : map->getNoteLayer()->getNotes()) {
            NOTE_INFO r;
            r.beat = n->getBeat();
            r.category = n->getCategory();
            r.way = n->getWay();
            r.passageway = n->getPassageway();
            r.endBeat = n->getEndBeat();
            r.bpm = n->getBpm();
            r.imageID = n->getImageID();
            r.x = n->getPositionX() + shift;
            r.y = n->getPositionY();
            r.longEnd = n->getLongEndPosY();
            r.floatNoteY = n->getFloatNotePosY();
            r.needTouch = n->getIsNeedTouch();
            r.fileName = n->getFileName();
            r.effectNames = n->getEffectNames();
            notes.at(static_cast<size_t>(r.x / 1136)).insert(keyOf(r));
        }
    }

    // gtest builds a new fixture object for each test, so each test has a capture of its own.
    eng::LogCapture log;
};

// The expected buckets are gathered from the live layer after each save, and for the first segment
// before the switch to the second, because switching takes the first segment's pieces off the
// layer.
TEST_F(GameMapsFilesTest, ASegmentRoundTripsThroughTheRunsLoaderAndByteForByte) {
    GameMaps* map = openMap(kChart);
    ASSERT_NE(map, nullptr);
    GameNote* notes = map->getNoteLayer();

    // A ground marked ground and wall, turned 90°; a barrier of id 3; a level-7 ornament of id 1.
    map->createBarrier("ground_1_1.png", eng::Vec2(0, 450), 1, 1);
    map->setGorundAttribute();
    map->setWallAttribute();
    map->rotateNode();
    MapObj* ground = map->getSelectedPiece();
    ASSERT_NE(ground, nullptr);
    // Making, rotating and marking leave the segment counted as saved; the drag is what marks it
    // changed. It also snaps the ground to the grid, as checked below.
    dragPiece(map, ground, eng::Vec2(300, 450));
    MapObj* barrier = placed(map, 2, 3, eng::Vec2(500, 420));
    MapObj* ornament = placed(map, 4, 1, eng::Vec2(650, 480));
    ASSERT_TRUE(barrier && ornament);
    // The grid step is 35.5. 300 / 35.5 is 8.45 and 450 / 35.5 is 12.67, so the piece lands in
    // column 8, row 12, at that cell's centre (301.75, 443.75).
    EXPECT_EQ(ground->getPosition(), eng::Vec2(8 * 35.5f + 17.75f, 12 * 35.5f + 17.75f));
    // 650 / 35.5 gives column 18 and 480 / 35.5 gives row 13. This ornament is centred across the
    // column, but its y is 15.75 below the row's line, which makes (656.75, 445.75).
    EXPECT_EQ(ornament->getPosition(), eng::Vec2(18 * 35.5f + 17.75f, 13 * 35.5f - 15.75f));

    // On the note layer: a note painted with image 3, a long note's end dragged up 40.
    NoteObj* plain = notes->getNotes().at(0);
    ASSERT_EQ(plain->getBeat(), 2);
    // These two values are the brush: a touch on a note gives it this image. They are reset after
    // the touch so that the next one, on the long note's end, drags instead of painting.
    noteFileName = "note_3_1.png";
    noteImageID = 3;
    EXPECT_FALSE(map->touchBegan(centre(plain), nullptr));
    map->onTouchEnd(centre(plain));
    noteFileName.clear();
    noteImageID = 1;
    ASSERT_EQ(plain->getImageID(), 3);
    ASSERT_EQ(notes->getLongNotes().size(), 1u);
    NoteObj* end = notes->getLongNotes()[0].endNote;
    const float endY = end->getPositionY();
    EXPECT_FALSE(map->touchBegan(centre(end), nullptr));
    // The first argument is the movement since the last point. The end follows it exactly, with no
    // snapping, so its y must grow by just 40.
    map->moveMaps(eng::Vec2(0, 40), centre(end), nullptr);
    map->onTouchEnd(centre(end));
    EXPECT_EQ(end->getPositionY(), endY + 40);
    EXPECT_TRUE(map->getIsChanged());

    ASSERT_TRUE(map->saveMapData(1, 200));
    EXPECT_FALSE(map->getIsChanged());
    EXPECT_EQ(map->getMapPieces().size(), 3u) << "saving the segment on screen keeps its pieces";
    EXPECT_EQ(ground->getParent(), map);

    // The count has to equal the number of buckets the loader builds for this chart, which is
    // checked before the buckets are compared.
    std::vector<std::multiset<PieceKey>> pieceBuckets(19);
    std::vector<std::multiset<NoteKey>> noteBuckets(19);
    expect(pieceBuckets, noteBuckets, map, 200);
    // Read before the switch, as the same note layer shows the second segment's notes afterwards.
    const size_t firstNoteCount = notes->getNotes().size();

    ASSERT_TRUE(map->initMusicNote(201, 400));
    MapObj* far = placed(map, 2, 1, eng::Vec2(100, 450));
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far->getPositionX(), 100);
    ASSERT_TRUE(map->saveMapData(201, 400));
    expect(pieceBuckets, noteBuckets, map, 400);
    // The local x of 100 plus a shift of 14,200 gives 14,300, and 14,300 / 1136 is 12.59, hence
    // bucket 12.
    EXPECT_EQ(pieceBuckets[12].size(), 1u) << "the barrier at 14,300";

    // Exactly the keys and JSON types of the level files, pieces in creation order.
    const Json::Value first = parsed(writable("LevelMap7/Map_200.json"));
    ASSERT_TRUE(first.isArray());
    ASSERT_EQ(first.size(), 3u);
    const int types[] = {1, 2, 4};
    for (Json::ArrayIndex i = 0; i < 3; ++i) {
        const Json::Value& e = first[i];
        // JsonCpp returns member names sorted, so this proves the exact set of keys and says
        // nothing about the order in which they were written.
        EXPECT_EQ(e.getMemberNames(),
                  (std::vector<std::string>{"imageID", "isGround", "isWall", "rotate", "type", "x", "y"}));
        EXPECT_TRUE(e["x"].isDouble() && e["y"].isDouble());
        EXPECT_TRUE(e["type"].isInt() && e["imageID"].isInt() && e["rotate"].isInt());
        EXPECT_TRUE(e["isGround"].isBool() && e["isWall"].isBool());
        EXPECT_EQ(e["type"].asInt(), types[i]);
    }
    EXPECT_EQ(first[0]["rotate"].asInt(), 90);
    EXPECT_TRUE(first[0]["isGround"].asBool());
    EXPECT_TRUE(first[0]["isWall"].asBool());
    const Json::Value firstNotes = parsed(writable("LevelMap7/Note_200.json"));
    ASSERT_TRUE(firstNotes.isArray());
    ASSERT_EQ(firstNotes.size(), firstNoteCount);
    for (const Json::Value& e : firstNotes) {
        for (const char* key : {"x", "y", "bpm", "longEnd", "floatNoteY"}) EXPECT_TRUE(e[key].isDouble()) << key;
        for (const char* key : {"Beat", "category", "way", "passageway", "endBeat", "touchType", "imageID", "needTouch"}) {
            EXPECT_TRUE(e[key].isInt()) << key;
        }
        EXPECT_TRUE(e["fileName"].isString());
        EXPECT_FALSE(e.isMember("effectNames")) << "the chart names no effects";
        // Five position and tempo values, eight whole numbers and the file name make 14, so an
        // extra key would be noticed even though its name is not listed here.
        EXPECT_EQ(e.size(), 14u);
    }
    EXPECT_EQ(firstNotes[0]["imageID"].asInt(), 3);

    // The run's loader, reading the writable directory, files the same records (the run has no use
    // for the touch type).
    LevelLoader loader(7, true, eng::Size(1136, 640));
    loader.initMusic();
    loader.loadMaps();
    ASSERT_EQ(loader.mapBuckets().size(), pieceBuckets.size());
    ASSERT_EQ(loader.noteBuckets().size(), noteBuckets.size());
    // Multisets ignore the order of records within a bucket but still count duplicates, so a
    // record read twice or dropped fails the comparison.
    for (size_t b = 0; b < pieceBuckets.size(); ++b) {
        std::multiset<PieceKey> readPieces;
        for (const MAPS_INFO& m : loader.mapBuckets()[b]) readPieces.insert(keyOf(m));
        EXPECT_EQ(readPieces, pieceBuckets[b]) << "map bucket " << b;
        std::multiset<NoteKey> readNotes;
        for (const NOTE_INFO& n : loader.noteBuckets()[b]) readNotes.insert(keyOf(n));
        EXPECT_EQ(readNotes, noteBuckets[b]) << "note bucket " << b;
    }

    // A fresh map layer shows each segment, loads it and saves it again: the same bytes.
    const std::string files[] = {writable("LevelMap7/Map_200.json"), writable("LevelMap7/Note_200.json"),
                                 writable("LevelMap7/Map_400.json"), writable("LevelMap7/Note_400.json")};
    struct Segment {
        int start, end;
    } segments[] = {{1, 200}, {201, 400}};
    for (size_t s = 0; s < 2; ++s) {
        SCOPED_TRACE(segments[s].end);
        freshCase();
        const std::string suffix = std::to_string(segments[s].end) + ".json";
        // Both files are written before the layer opens. No call below loads the notes, so the
        // layer has to pick them up as the segment comes on screen; the painted image 3 would
        // otherwise be missing from the saved bytes.
        writeWritable("LevelMap7/Map_" + suffix, files[2 * s]);
        writeWritable("LevelMap7/Note_" + suffix, files[2 * s + 1]);
        GameMaps* fresh = openMap(kChart);
        // openMap() already shows beats 1 to 200, and initMusicNote() refuses the segment on
        // screen by returning false, so only the second segment is switched to.
        if (segments[s].end != 200) {
            ASSERT_TRUE(fresh->initMusicNote(segments[s].start, segments[s].end));
        }
        fresh->loadMap("LevelMap7/Map_" + suffix, segments[s].end);
        EXPECT_EQ(fresh->getMapPieces().size(), s == 0 ? 3u : 1u);
        ASSERT_TRUE(fresh->saveMapData(segments[s].start, segments[s].end));
        EXPECT_EQ(writable("LevelMap7/Map_" + suffix), files[2 * s]);
        EXPECT_EQ(writable("LevelMap7/Note_" + suffix), files[2 * s + 1]);
    }
    // The loaded ground keeps its turn for the next save; the ornament plays again.
    GameMaps* again = openMap(kChart);
    writeWritable("LevelMap7/Map_200.json", files[0]);
    again->loadMap("LevelMap7/Map_200.json", 200);
    ASSERT_EQ(again->getMapPieces().size(), 3u);
    EXPECT_EQ(again->getMapPieces()[0]->getRotation(), 90);
    // The turn on screen and the recorded angle are separate values. The expected records are
    // built from the recorded one, so loading has to restore both.
    EXPECT_EQ(again->getMapPieces()[0]->getRotateAngle(), 90);
    EXPECT_NE(again->getMapPieces()[0]->getChildByTag(GameMaps::kGroundLabelTag), nullptr);
    EXPECT_NE(again->getMapPieces()[0]->getChildByTag(GameMaps::kWallLabelTag), nullptr);
    EXPECT_EQ(again->getMapPieces()[2]->getNumberOfRunningActions(), 1u) << "the eruption";
    EXPECT_EQ(again->getMapPieces()[2]->getTag(), 4);
}

TEST_F(GameMapsFilesTest, AnEmptySegmentIsNullAndLoadsEmpty) {
    GameMaps* map = openMap(kChart);
    ASSERT_TRUE(map->saveMapData(1, 200));
    // A default Json::Value is null, so the file holds null rather than an empty array, and
    // loading must accept that without the warning about a missing array.
    EXPECT_EQ(parsed(writable("LevelMap7/Map_200.json")), Json::Value());
    // A piece is put on the layer first, to show that loading an empty segment clears the pieces
    // and the selection instead of adding to them.
    map->createBarrier("ground_1_1.png", eng::Vec2(0, 450), 1, 1);
    map->loadMap("LevelMap7/Map_200.json", 200);
    EXPECT_TRUE(map->getMapPieces().empty());
    EXPECT_EQ(map->getSelectedPiece(), nullptr);
    EXPECT_FALSE(log.contains("not a JSON array"));
    map->loadMap("LevelMap7/Map_600.json", 600);  // no file at all
    EXPECT_TRUE(map->getMapPieces().empty());
    EXPECT_FALSE(log.contains("not a JSON array"));
}

TEST_F(GameMapsFilesTest, BrokenElementsAreReadAsZeroOrLeftOut) {
    // Elements 0 and 4 survive. Element 0 has its x read as 0, element 1 is no object, element 2
    // has an unknown type, and element 3 names an image that does not exist. The log counts by
    // place in the array, not by pieces kept.
    writeWritable("LevelMap7/Map_200.json",
                  R"([{"type":2,"imageID":1,"x":"far","y":40,"rotate":0},)"
                  R"(7,)"
                  R"({"type":9,"imageID":1,"x":1,"y":1},)"
                  R"({"type":2,"imageID":99,"x":1,"y":1},)"
                  R"({"type":2,"imageID":4,"x":10.5,"y":20,"rotate":180,"isGround":true,"isWall":true}])");
    GameMaps* map = openMap(kChart);
    map->loadMap("LevelMap7/Map_200.json", 200);
    const std::vector<MapObj*>& pieces = map->getMapPieces();
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0]->getPosition(), eng::Vec2(0, 40));
    EXPECT_TRUE(log.contains("\"x\" is not a number"));
    EXPECT_TRUE(log.contains("piece 1 is not an object"));
    EXPECT_TRUE(log.contains("piece 2 has type 9"));
    EXPECT_TRUE(log.contains("barrier_99_1.png"));
    // A barrier ignores the marks of the file; its turn is kept.
    EXPECT_FALSE(pieces[1]->getIsGround());
    EXPECT_FALSE(pieces[1]->getIsWall());
    EXPECT_EQ(pieces[1]->getRotateAngle(), 180);

    // Valid JSON of the wrong shape is treated as no pieces: the two loaded above are removed and
    // the file is named in the log.
    writeWritable("LevelMap7/Map_400.json", R"({"type":1})");
    map->loadMap("LevelMap7/Map_400.json", 400);
    EXPECT_TRUE(map->getMapPieces().empty());
    EXPECT_TRUE(log.contains("Map_400.json is not a JSON array of pieces"));
}

TEST_F(GameMapsFilesTest, AFailedWriteKeepsTheSegmentUnsavedAndOnScreen) {
    GameMaps* map = openMap(kChart);
    map->createBarrier("ground_1_1.png", eng::Vec2(0, 450), 1, 1);
    dragPiece(map, map->getSelectedPiece(), eng::Vec2(300, 450));
    ASSERT_TRUE(map->getIsChanged());
    // A file where the level's folder should be: nothing can be written there.
    writeWritable("LevelMap7", "not a folder");
    // The beats passed are not those on screen, so a successful save would also have led to a
    // switch. The failed write has to stop the call first, or the only copy of the dragged piece
    // would be lost.
    EXPECT_FALSE(map->saveMapData(201, 400));
    EXPECT_TRUE(map->getIsChanged());
    EXPECT_EQ(map->getSegmentEndBeat(), 200) << "no switch after a failed save";
    EXPECT_EQ(map->getMapPieces().size(), 1u);
    EXPECT_EQ(readFile(writableDir() + "LevelMap7"), "not a folder");
}

}  // namespace

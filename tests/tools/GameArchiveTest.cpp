// The level-file writer: the file names of a segment, every key with its JSON type, empty
// lists, replacement, the selected index outside the level order, and the run's own loader
// reading what was written.
#include "tools/GameArchive.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <vector>

#include "core/save/UserData.h"
#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "run/LevelLoader.h"
#include "run/MapObj.h"
#include "run/NoteObj.h"
#include "tests/support/Harness.h"

namespace {

class GameArchiveTest : public testing_support::Harness {
protected:
    // The sheets are loaded first because piece() and note() create their objects from frame names
    // in them.
    void SetUp() override {
        Harness::SetUp();
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/image/barrier.plist");
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/image/note.plist");
        UserData::getInstance()->setUserMusicID(0);  // level 7 stands first in the level order
    }

    // The 3 passed to create() is the image ID the tests later expect in the file. The null check
    // is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
    // value.
    MapObj* piece(int type, float x, float y, int rotate, bool wall, bool ground) {
        MapObj* p = MapObj::create("barrier_1_2.png", type, 3, 1);
        EXPECT_NE(p, nullptr);
        p->setPosition(x, y);
        p->setRotateAngle(rotate);
        p->setIsWall(wall);
        p->setIsGround(ground);
        return p;
    }

    // The small integers differ from one another, so two swapped keys would show. The fractions
    // (.5, .25, .75) are exact in binary, so they can be compared with == after the trip through
    // text. Position and end follow the beat: beat 8 gives x 572 and end beat 12.
    NoteObj* note(int beat, std::vector<std::string> effects) {
        NoteObj* n = NoteObj::create("note_1_1.png", beat, 1);
        EXPECT_NE(n, nullptr);
        n->setPosition(71.5f * beat, 320.25f);
        n->setCategory(3);
        n->setWay(2);
        n->setPassageway(1);
        n->setEndBeat(beat + 4);
        n->setBpm(128.5f);
        n->setTouchType(5);
        n->setFileName("note_1_1.png");
        n->setImageID(4);
        n->setLongEndPosY(400.5f);
        n->setFloatNotePosY(120.75f);
        n->setIsNeedTouch(0);
        n->setEffectNames(effects);
        return n;
    }

    // A missing or unreadable file fails the EXPECT and yields a null value. A null result without
    // that failure therefore means the file itself holds JSON null.
    Json::Value written(const std::string& name) {
        Json::Value document;
        EXPECT_TRUE(eng::parseJson(readFile(writableDir() + name), document)) << name;
        return document;
    }

    eng::LogCapture log;
};

// The folder's absence is asserted first, so the map save has to make it and the note save then
// writes into a folder that exists. The segment number passed in, 400, becomes the file name's
// suffix.
TEST_F(GameArchiveTest, ASegmentGoesToTheSelectedLevelsFolderWhichIsMadeWhenMissing) {
    ASSERT_FALSE(eng::FileUtils::getInstance()->isDirectoryExist(writableDir() + "LevelMap7"));
    EXPECT_TRUE(GameArchive::getInstance()->saveMap({piece(1, 10, 20, 0, false, true)}, 400));
    EXPECT_TRUE(GameArchive::getInstance()->saveNote({note(210, {})}, 400));
    EXPECT_EQ(written("LevelMap7/Map_400.json").size(), 1u);
    EXPECT_EQ(written("LevelMap7/Note_400.json").size(), 1u);
    EXPECT_EQ(written("LevelMap7/Map_400.json")[0]["type"].asInt(), 1);
}

// Member names are compared as whole sorted lists, so an extra key fails as surely as a missing
// one. "Beat" comes first because capitals sort before small letters.
TEST_F(GameArchiveTest, EveryKeyWithItsJsonType) {
    ASSERT_TRUE(GameArchive::getInstance()->saveMap({piece(2, 100.5f, 64.25f, 450, true, false)}, 200));
    ASSERT_TRUE(GameArchive::getInstance()->saveNote({note(8, {}), note(9, {"kick.mp3", "hat.mp3"})}, 200));

    const Json::Value map = written("LevelMap7/Map_200.json")[0];
    EXPECT_EQ(map.getMemberNames(),
              (std::vector<std::string>{"imageID", "isGround", "isWall", "rotate", "type", "x", "y"}));
    EXPECT_TRUE(map["x"].type() == Json::realValue && map["y"].type() == Json::realValue);
    EXPECT_EQ(map["x"].asDouble(), 100.5);
    EXPECT_EQ(map["y"].asDouble(), 64.25);
    for (const char* integer : {"type", "imageID", "rotate"}) EXPECT_EQ(map[integer].type(), Json::intValue) << integer;
    EXPECT_EQ(map["rotate"].asInt(), 450) << "written as it stands";
    EXPECT_EQ(map["imageID"].asInt(), 3);
    // The type is checked before the value because asBool() also converts numbers, so a 1 would
    // pass the next line.
    ASSERT_TRUE(map["isWall"].isBool() && map["isGround"].isBool()) << "booleans, not 0/1";
    EXPECT_TRUE(map["isWall"].asBool());
    EXPECT_FALSE(map["isGround"].asBool());

    const Json::Value notes = written("LevelMap7/Note_200.json");
    ASSERT_EQ(notes.size(), 2u);
    // The first note was made without effects and the second with two, which covers both forms of
    // the optional key.
    const Json::Value& plain = notes[0];
    EXPECT_EQ(plain.getMemberNames(),
              (std::vector<std::string>{"Beat", "bpm", "category", "endBeat", "fileName", "floatNoteY", "imageID",
                                        "longEnd", "needTouch", "passageway", "touchType", "way", "x", "y"}))
        << "no \"effectNames\" without names";
    // x is 71.5 * 8 = 572 here, a whole number, yet it must still read back as a real and not as
    // an integer.
    for (const char* real : {"x", "y", "bpm", "longEnd", "floatNoteY"}) EXPECT_EQ(plain[real].type(), Json::realValue) << real;
    for (const char* integer : {"Beat", "category", "way", "passageway", "endBeat", "touchType", "imageID", "needTouch"}) {
        EXPECT_EQ(plain[integer].type(), Json::intValue) << integer;
    }
    EXPECT_EQ(plain["fileName"].type(), Json::stringValue);
    EXPECT_EQ(plain["x"].asDouble(), 71.5 * 8);
    EXPECT_EQ(plain["Beat"].asInt(), 8);
    EXPECT_EQ(plain["endBeat"].asInt(), 12);
    EXPECT_EQ(plain["bpm"].asDouble(), 128.5);
    EXPECT_EQ(plain["touchType"].asInt(), 5);
    EXPECT_EQ(plain["fileName"].asString(), "note_1_1.png");
    EXPECT_EQ(plain["needTouch"].asInt(), 0);
    EXPECT_EQ(plain["longEnd"].asDouble(), 400.5);
    EXPECT_EQ(plain["floatNoteY"].asDouble(), 120.75);
    // On a const value, looking up an absent key gives null instead of adding it, so a missing
    // list fails the array check. The names must keep their order.
    const Json::Value& named = notes[1]["effectNames"];
    ASSERT_TRUE(named.isArray());
    ASSERT_EQ(named.size(), 2u);
    EXPECT_EQ(named[0].asString(), "kick.mp3");
    EXPECT_EQ(named[1].asString(), "hat.mp3");
}

// The same file goes from two pieces to one to none. Appending would give three at the second
// save, and an empty list must still overwrite the file, leaving null and not an empty array.
TEST_F(GameArchiveTest, AnEmptyListWritesNullAndASecondSaveReplacesTheFile) {
    ASSERT_TRUE(GameArchive::getInstance()->saveMap({piece(1, 0, 0, 0, false, true), piece(2, 50, 0, 0, false, false)}, 200));
    EXPECT_EQ(written("LevelMap7/Map_200.json").size(), 2u);
    ASSERT_TRUE(GameArchive::getInstance()->saveMap({piece(4, 9, 9, 0, false, false)}, 200));
    const Json::Value again = written("LevelMap7/Map_200.json");
    ASSERT_EQ(again.size(), 1u) << "the removed piece is gone";
    EXPECT_EQ(again[0]["type"].asInt(), 4);
    ASSERT_TRUE(GameArchive::getInstance()->saveMap({}, 200));
    ASSERT_TRUE(GameArchive::getInstance()->saveNote({}, 200));
    EXPECT_TRUE(written("LevelMap7/Map_200.json").isNull());
    EXPECT_TRUE(written("LevelMap7/Note_200.json").isNull());
}

// The indexes lie just below the order, just past its end and far past it. Each must be refused by
// both writers and logged.
TEST_F(GameArchiveTest, AnIndexOutsideTheLevelOrderWritesNothing) {
    for (int index : {-1, 25, 1000}) {
        SCOPED_TRACE(index);
        UserData::getInstance()->setUserMusicID(index);
        EXPECT_FALSE(GameArchive::getInstance()->saveMap({piece(1, 0, 0, 0, false, true)}, 200));
        EXPECT_FALSE(GameArchive::getInstance()->saveNote({note(8, {})}, 200));
        EXPECT_TRUE(log.contains("outside the level order"));
        // Emptied so that the next index has to log its own message.
        log.clear();
    }
    // Level 7 stands at index 0, so an index clamped to the start would leave its folder behind;
    // the other levels catch a write that strayed elsewhere.
    for (int level : {7, 1, 24, 25}) {
        EXPECT_FALSE(eng::FileUtils::getInstance()->isDirectoryExist(writableDir() + "LevelMap" + std::to_string(level)));
    }
}

TEST_F(GameArchiveTest, AWriteThatFailsReportsFalse) {
    // A file where the level's folder should be: neither folder nor file can be made.
    writeWritable("LevelMap7", "not a folder");
    // The log must name the path that could not be made, and the file in the way must keep its
    // content.
    EXPECT_FALSE(GameArchive::getInstance()->saveMap({piece(1, 0, 0, 0, false, true)}, 200));
    EXPECT_TRUE(log.contains("LevelMap7"));
    EXPECT_EQ(readFile(writableDir() + "LevelMap7"), "not a folder");
}

// Writer and loader must agree on key names, types and file names. Index 1 selects level 1 for the
// writer, and the loader is given that same level number.
TEST_F(GameArchiveTest, TheRunsLoaderReadsTheFilesBack) {
    UserData::getInstance()->setUserMusicID(1);  // level 1
    // The table's single row is at beat 400, while the saved note is at beat 9, so the beat
    // checked below shows that the note came from the written file.
    writeFixture("res/LevelMap1/TeachMap.csv",
                 "_ID,category,beat,end_beat,effect_name,effect_name2,effect_name3,effect_name4\r\n1,2,400,0,,,,\r\n");
    ASSERT_TRUE(GameArchive::getInstance()->saveMap({piece(2, 100.5f, 64.25f, 450, true, false)}, 200));
    ASSERT_TRUE(GameArchive::getInstance()->saveNote({note(9, {"kick.mp3", "hat.mp3"})}, 200));

    LevelLoader loader(1, true, eng::Size(1136, 640));
    loader.initMusic();
    loader.loadMaps();
    // These are ASSERTs because the lines below index into the lists, which is undefined when they
    // are empty.
    ASSERT_FALSE(loader.mapBuckets().empty());
    ASSERT_EQ(loader.mapBuckets()[0].size(), 1u);
    const MAPS_INFO& m = loader.mapBuckets()[0][0];
    EXPECT_EQ(m.type, 2);
    EXPECT_EQ(m.imageID, 3);
    // The loader keeps the angle as written too, without reducing 450 to 90.
    EXPECT_EQ(m.rotate, 450);
    EXPECT_EQ(m.x, 100.5f);
    EXPECT_EQ(m.y, 64.25f);
    EXPECT_TRUE(m.isWall);
    EXPECT_FALSE(m.isGround);
    ASSERT_EQ(loader.noteBuckets()[0].size(), 1u);
    const NOTE_INFO& n = loader.noteBuckets()[0][0];
    EXPECT_EQ(n.beat, 9);
    EXPECT_EQ(n.category, 3);
    EXPECT_EQ(n.way, 2);
    EXPECT_EQ(n.passageway, 1);
    EXPECT_EQ(n.endBeat, 13);
    EXPECT_EQ(n.bpm, 128.5f);
    EXPECT_EQ(n.imageID, 4);
    EXPECT_EQ(n.needTouch, 0);
    // 71.5 * 9 is 643.5, which a float holds exactly, so no tolerance is needed.
    EXPECT_EQ(n.x, 71.5f * 9);
    EXPECT_EQ(n.y, 320.25f);
    EXPECT_EQ(n.floatNoteY, 120.75f);
    EXPECT_EQ(n.longEnd, 400.5f);
    EXPECT_EQ(n.fileName, "note_1_1.png");
    EXPECT_EQ(n.effectNames, (std::vector<std::string>{"kick.mp3", "hat.mp3"}));
}

}  // namespace

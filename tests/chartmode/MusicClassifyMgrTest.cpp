/*
 * Checks the song catalogue from two sides: the rows read from the music table, and the loved
 * songs kept as comma-separated ids in the user settings. A test that needs its own table or list
 * writes it before its first call to catalogue(), then compares what the singleton returns or what
 * ends up stored. The love tests count on finding no list left by an earlier test.
 */
#include "chartmode/MusicClassifyMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "tests/support/Harness.h"

namespace {

using testing_support::Harness;
using Info = MusicClassifyMgr::MusicClassifyMgrInfo;

class MusicClassifyMgrTest : public Harness {
protected:
    MusicClassifyMgr* catalogue() { return MusicClassifyMgr::getInstance(); }
    // The fallback text tells a key that was never written from a list that was stored empty,
    // which is expected after the last id is removed.
    std::string stored() { return eng::UserDefault::getInstance()->getStringForKey("LOVE_DIS", "<unset>"); }
    void store(const std::string& text) { eng::UserDefault::getInstance()->setStringForKey("LOVE_DIS", text); }
    void table(const std::string& header, const std::string& row) {
        writeFixture("csv/MusicClassify.csv", header + "\r\n" + row + "\r\n");
    }
};

TEST_F(MusicClassifyMgrTest, TheSampleCatalogueHoldsBothSongsWithTheirFolderFiles) {
    ASSERT_EQ(catalogue()->getMusicNumber(), 2);
    const Info* first = catalogue()->getMusicInfo(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Sound, "music_1.mp3");
    EXPECT_EQ(first->Author, "Sample Band");
    EXPECT_EQ(first->Consume, 99999);  // an empty cell
    EXPECT_GE(first->BackgroundID, 1);  // "-1": drawn from 1..51
    EXPECT_LE(first->BackgroundID, 51);
    EXPECT_EQ(first->LevelID, -1);
    const Info* second = catalogue()->getMusicInfo(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->NameExpand, "Blue Hour");
    EXPECT_EQ(second->MusicNameEx_CN, "蓝色时刻");
    EXPECT_EQ(second->BackgroundID, 12);
    EXPECT_TRUE(MusicClassifyMgr::isExclusive(*second));  // Type 9
    EXPECT_FALSE(MusicClassifyMgr::isExclusive(*first));
    EXPECT_EQ(catalogue()->getIntegralMusicList(), std::vector<int>{2});
    for (const Info& song : catalogue()->getMusicClassify()) {
        for (int variant = 1; variant <= 3; ++variant) {
            std::string chart = "res/Levels/Level" + std::to_string(song.MusicID) + "/MusicMap" +
                                std::to_string(variant) + ".json";
            // An empty path means the file was not found, so a catalogue song needs its three
            // charts, for example res/Levels/Level1/MusicMap1.json, and its sound.
            EXPECT_FALSE(eng::FileUtils::getInstance()->fullPathForFilename(chart).empty()) << chart;
        }
        std::string music = "res/Levels/Level" + std::to_string(song.MusicID) + "/" + song.Sound;
        EXPECT_FALSE(eng::FileUtils::getInstance()->fullPathForFilename(music).empty()) << music;
    }
}

TEST_F(MusicClassifyMgrTest, ADrawnBackgroundStaysUntilTheTableIsReadAgain) {
    // Song 1 is the sample row with "-1", so its number is drawn, and the second call must give
    // the kept draw. An unknown id gives 0, an empty name or null.
    const int drawn = catalogue()->getBackgroundID(1);
    EXPECT_EQ(catalogue()->getBackgroundID(1), drawn);
    EXPECT_EQ(catalogue()->getBackgroundID(99), 0);
    EXPECT_EQ(catalogue()->getSpineName(99), "");
    EXPECT_EQ(catalogue()->getMusicInfo(99), nullptr);
}

TEST_F(MusicClassifyMgrTest, AMissingColumnIsLoggedAndItsFieldKeepsItsDefault) {
    table("ID,MusicID,Type,MusicType,RoleName,Author", "5,7,1,1,EVA,Someone");
    // Made before the first catalogue() call, so that messages logged while the table is read are
    // captured.
    eng::LogCapture log;
    // Found by MusicID 7, not by the 5 in the ID column.
    const Info* song = catalogue()->getMusicInfo(7);
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(song->Author, "Someone");
    EXPECT_EQ(song->Sound, "");
    EXPECT_EQ(song->Consume, 99999);
    // 0 lies outside the drawn range 1..51: a missing column is not treated like a "-1" cell.
    EXPECT_EQ(song->BackgroundID, 0);
    EXPECT_TRUE(log.contains("no column \"Sound\"")) << "the missing column is named";
    EXPECT_TRUE(log.contains("no column \"BackgroundID\""));
}

TEST_F(MusicClassifyMgrTest, NamesAreTheSecondColonToken) {
    struct Case {
        const char* text;
        const char* second;
    } cases[] = {{"Night:Run", "Run"}, {"a:b:c", "b"}, {"plain", ""}, {":only", ""}, {"", ""}, {"a::b", "b"}};
    // Empty pieces do not count: "a::b" yields "b" as its second, and ":only" has just one piece,
    // so the answer is empty.
    for (const Case& c : cases) EXPECT_EQ(MusicClassifyMgr::getNameExpand(std::string(c.text)), c.second) << c.text;
    EXPECT_EQ(MusicClassifyMgr::getPartitionString(",12,,7,", ","), (std::vector<std::string>{"12", "7"}));
    EXPECT_TRUE(MusicClassifyMgr::getPartitionString(",,", ",").empty());
}

TEST_F(MusicClassifyMgrTest, AnEmptyItemIsSkippedAndTheNextUpdateStoresSingleCommas) {
    store("12,,7");
    EXPECT_TRUE(catalogue()->isSongLoved(12));
    EXPECT_TRUE(catalogue()->isSongLoved(7));
    EXPECT_FALSE(catalogue()->isSongLoved(0)) << "the empty item is no song";
    // The update rewrites the list from its ids: "12,,7" comes down to 12 and 7, then 3 is
    // appended.
    catalogue()->setIsLoveByID(3, true, false);
    EXPECT_EQ(stored(), "12,7,3");
}

TEST_F(MusicClassifyMgrTest, LovingTwiceKeepsTwoAndUnlovingOnceLeavesOne) {
    EXPECT_EQ(catalogue()->getLoveSongIDs(), "");
    EXPECT_FALSE(catalogue()->isSongLoved(5));
    catalogue()->setIsLoveByID(5, true, false);
    // Adding does not look for an existing entry, and removing takes out one occurrence, so loves
    // and unloves have to balance before isSongLoved turns false.
    catalogue()->setIsLoveByID(5, true, false);
    EXPECT_EQ(stored(), "5,5");
    catalogue()->setIsLoveByID(5, false, false);
    EXPECT_EQ(stored(), "5");
    EXPECT_TRUE(catalogue()->isSongLoved(5));
    catalogue()->setIsLoveByID(5, false, false);
    EXPECT_EQ(stored(), "");
    EXPECT_FALSE(catalogue()->isSongLoved(5));
}

TEST_F(MusicClassifyMgrTest, UnlovingASongNotInTheListStoresTheSameIds) {
    store("4,9");
    catalogue()->setIsLoveByID(6, false, false);
    EXPECT_EQ(stored(), "4,9");
    // Unlike setIsLoveByID, this setter writes its text as it is, stray commas and letters
    // included.
    catalogue()->setLoveSongIDs(",x,", false);
    EXPECT_EQ(stored(), ",x,") << "stored as given";
}

}  // namespace

/*
 * Checks how the channel table is read and how the build's own channel is picked from it by ID.
 * Each test puts its table or search paths in place before it first asks for the manager, then
 * queries it by ID or for the current channel. Unknown IDs and missing tables give empty texts and
 * an ID of 0 in place of an error.
 */
#include "core/tables/ChannelMgr.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/Harness.h"

namespace {

class ChannelMgrTest : public testing_support::Harness {};

TEST_F(ChannelMgrTest, LooksChannelsUpByIdFirstMatch) {
    // ID 7 appears twice so that the first row can be seen to win, and "x9" does not start with a
    // digit, so it reads as 0.
    writeFixture("csv/channel.csv",
                 "ID,Name,AdParameter,KTControlKey\r\n"
                 "3,xiaomi,xiaomi_ads,KT_XIAOMI\r\n"
                 "7,googleplay,admob_gp,KT_GP\r\n"
                 "7,duplicate,other,KT_OTHER\r\n"
                 "x9,bad id reads as 0,,\r\n");
    auto* channels = ChannelMgr::getInstance();
    EXPECT_EQ(channels->getName(3), "xiaomi");
    EXPECT_EQ(channels->getName(7), "googleplay");
    EXPECT_EQ(channels->getName(0), "bad id reads as 0");
    EXPECT_EQ(channels->getName(42), "");
    EXPECT_EQ(channels->getCurChannelName(), "googleplay");
    EXPECT_EQ(channels->getAdParameter(3), "xiaomi_ads");
    EXPECT_EQ(channels->getAdParameter(42), "");
    auto own = channels->getChannel();
    EXPECT_EQ(own.ID, 7);
    EXPECT_EQ(own.Name, "googleplay");
    EXPECT_EQ(own.AdParameter, "admob_gp");
    EXPECT_EQ(own.KTControlKey, "KT_GP");
    EXPECT_TRUE(channels->isVideoChannel());
}

TEST_F(ChannelMgrTest, SampleTableHoldsTheBuildsChannel) {
    auto own = ChannelMgr::getInstance()->getChannel();
    EXPECT_EQ(own.ID, ChannelMgr::kCurrentChannelId);
    EXPECT_FALSE(own.KTControlKey.empty());
}

TEST_F(ChannelMgrTest, TableWithoutTheBuildsChannelGivesAnEmptyRow) {
    writeFixture("csv/channel.csv", "ID,Name,AdParameter,KTControlKey\r\n3,xiaomi,xiaomi_ads,KT_XIAOMI\r\n");
    auto own = ChannelMgr::getInstance()->getChannel();
    EXPECT_EQ(own.ID, 0);
    EXPECT_EQ(own.Name, "");
    EXPECT_EQ(own.KTControlKey, "");
    EXPECT_EQ(ChannelMgr::getInstance()->getCurChannelName(), "");
}

TEST_F(ChannelMgrTest, MissingTableIsEmpty) {
    // Without search paths the sample table cannot be found either.
    eng::FileUtils::getInstance()->setSearchPaths({});
    EXPECT_EQ(ChannelMgr::getInstance()->getChannel().ID, 0);
    EXPECT_EQ(ChannelMgr::getInstance()->getName(7), "");
}

TEST_F(ChannelMgrTest, RowMissingAColumnEndsTheTableWithALogLine) {
    eng::LogCapture log;
    // The second data row stops after its name. Reading ends there: row 1 is kept, and channel 9
    // is lost although its own row is complete.
    writeFixture("csv/channel.csv",
                 "ID,Name,AdParameter,KTControlKey\r\n"
                 "3,xiaomi,xiaomi_ads,KT_XIAOMI\r\n"
                 "7,googleplay\r\n"
                 "9,huawei,huawei_ads,KT_HUAWEI\r\n");
    auto* channels = ChannelMgr::getInstance();
    EXPECT_EQ(channels->getName(3), "xiaomi");
    EXPECT_EQ(channels->getName(7), "");
    EXPECT_EQ(channels->getName(9), "");
    // Rows are counted from 1 without the header, so the short row is row 2.
    EXPECT_TRUE(log.contains("channel.csv: row 2"));
}

}  // namespace

/*
 * Checks how UserData keeps daily tasks, the counters a task starts from, the discount pack, times
 * stored as text and the red packet flag. Most tests go one of two ways: they call a setter and
 * inspect the JSON in the save file, or write a save by hand and see what the getters make of it.
 * restart() stands between the two where the value must come from the file and not from memory.
 * The saved tasks form one set of three slots that is read back whole or not at all.
 */
#include <memory>
#include <string>
#include <vector>

#include "core/save/UserData.h"
#include "core/services/AVOSConfigMgr.h"
#include "economy/DailyTasksMgr.h"
#include "engine/base/Log.h"
#include "tests/core/save/UserDataTest.h"

namespace testing_support {
namespace {

// Frees what getCurTaskDate hands over.
std::vector<std::unique_ptr<CurTask>> owned(std::vector<CurTask*> tasks) {
    // Each raw pointer moves into a unique_ptr, so the caller must not free it again or keep using
    // it after the result is gone.
    std::vector<std::unique_ptr<CurTask>> result;
    for (CurTask* task : tasks) result.emplace_back(task);
    return result;
}

TEST_F(UserDataTest, SavedTasksComeBackOnlyWhenAllThreeSlotsAreWhole) {
    struct Case {
        const char* name;
        const char* save;
        size_t count;
    };
    // One bad slot voids the whole set: the result is empty, not the two good tasks. The complete
    // save must stay last, because the checks after the loop read it.
    const Case cases[] = {
        {"no tasks", "{}", 0},
        {"two entries", R"({"TASK_KEY": [{"TASK_ID": "a"}, {"TASK_ID": "b"}]})", 0},
        {"second id empty", R"({"TASK_KEY": [{"TASK_ID": "a"}, {"TASK_ID": ""}, {"TASK_ID": "c"}]})", 0},
        {"second id missing", R"({"TASK_KEY": [{"TASK_ID": "a"}, {}, {"TASK_ID": "c"}]})", 0},
        {"a slot never written", R"({"TASK_KEY": [null, {"TASK_ID": "b"}, {"TASK_ID": "c"}]})", 0},
        {"an id that is not text", R"({"TASK_KEY": [{"TASK_ID": 1}, {"TASK_ID": "b"}, {"TASK_ID": "c"}]})", 0},
        {"not a list", R"({"TASK_KEY": "a,b,c"})", 0},
        {"three whole slots and a fourth",
         R"({"TASK_KEY": [{"TASK_ID": "a"}, {"TASK_ID": "b", "TASK_ISCOMPLETED": true, "TASK_ISGET": true},
                          {"TASK_ID": "c", "TASK_ISGET": "yes"}, {"TASK_ID": "d"}]})",
         3},
    };
    for (const Case& c : cases) {
        // Drops the document loaded for the case before, so that data() reads the save written
        // next.
        restart();
        writeSave(c.save);
        auto tasks = owned(data()->getCurTaskDate());
        ASSERT_EQ(tasks.size(), c.count) << c.name;
    }
    // The last case is still loaded. The list is fetched again because the loop's tasks were freed
    // with their vector.
    auto tasks = owned(data()->getCurTaskDate());
    EXPECT_EQ(tasks[0]->ID, "a");
    EXPECT_FALSE(tasks[0]->isCompleted);
    EXPECT_EQ(tasks[1]->index, 1);
    EXPECT_TRUE(tasks[1]->isCompleted);
    EXPECT_TRUE(tasks[1]->isGet);
    EXPECT_EQ(tasks[2]->ID, "c");
    // The index comes from the place in the list. The fourth entry, "d", is ignored.
    EXPECT_EQ(tasks[2]->index, 2);
    EXPECT_FALSE(tasks[2]->isGet) << "a flag that is not a boolean reads false";
}

TEST_F(UserDataTest, ATaskSavedInTheLastSlotLeavesTheEarlierOnesNull) {
    // The values are the ID, the slot index, isCompleted and isGet.
    CurTask task{"t9", 2, true, false};
    data()->saveCurTask(&task);
    const Json::Value tasks = at(savedDocument(), {"TASK_KEY"});
    ASSERT_TRUE(tasks.isArray());
    // Writing slot 2 first grows the list to three, with nulls in front. Such a save reads back as
    // no tasks until the other two slots are filled.
    ASSERT_EQ(tasks.size(), 3u);
    EXPECT_TRUE(tasks[0].isNull());
    EXPECT_TRUE(tasks[1].isNull());
    EXPECT_EQ(tasks[2]["TASK_ID"], "t9");
    EXPECT_EQ(tasks[2]["TASK_ISCOMPLETED"], true);
    EXPECT_EQ(tasks[2]["TASK_ISGET"], false);
}

TEST_F(UserDataTest, ATaskWithASlotOutsideTheThreeIsNotSaved) {
    // The values just below and just above 0 to 2, and one that would grow the list to a million
    // entries if it were used as an index.
    for (int slot : {-1, 3, 1000000}) {
        CurTask task{"t", slot, false, false};
        data()->saveCurTask(&task);
    }
    EXPECT_FALSE(saveExists());
}

TEST_F(UserDataTest, StartCountersAreTheCountersTheTaskIsMeasuredOn) {
    data()->setLevelDate(5, "jump", 11);
    data()->setLevelDate(5, "glide", 12);
    data()->setLevelDate(5, "flight", 13);
    data()->setLevelDate(5, "perfect", 50);
    // Different from the level's 50, so the value saved for the role task shows which counter was
    // read.
    data()->setRoleLevelDate(2, 5, "perfect", 7);

    DailyTaskCfg action;
    action.ID = "act5";
    action.TasksType = "action";
    action.LevelID = 5;
    // This task names no role, so its three start values come from the level's counters: 11, 12
    // and 13.
    data()->saveStartTaskCfgDate(action);
    DailyTaskCfg perfect;
    perfect.ID = "perf5";
    perfect.TasksType = "perfect";
    perfect.RoleID = 2;
    perfect.LevelID = 5;
    data()->saveStartTaskCfgDate(perfect);

    const Json::Value saved = savedDocument();
    EXPECT_EQ(at(saved, {"act5", "START_TASK_JUMPNUMS"}), 11);
    EXPECT_EQ(at(saved, {"act5", "START_TASK_GLIDENUMS"}), 12);
    EXPECT_EQ(at(saved, {"act5", "START_TASK_FLIGHTNUMS"}), 13);
    EXPECT_EQ(at(saved, {"perf5", "perfect"}), 7) << "role 2's counter, not the level's";
}

TEST_F(UserDataTest, TheStartRecordOfAnUnknownTaskIsEmptyButForItsId) {
    // Gives the task table one real row, so "nope" fails as an unknown id and not because the
    // table is empty.
    writeEncipheredFixture("csv/DailyTasks.csv",
                           "ID,RoleID,TasksType,LevelID,CommonNums,JumpNums,GlideNums,FlightNums,RewardType,"
                           "RewardNums,RewardRes\r\n"
                           "p1,0,perfect,1,30,0,0,0,gold,100,icon_gold\r\n");
    const DailyTaskCfg start = data()->getStartTaskCfgDate("nope");
    EXPECT_EQ(start.ID, "nope");
    EXPECT_EQ(start.RoleID, 0);
    EXPECT_EQ(start.TasksType, "");
    EXPECT_EQ(start.CommonNums + start.JumpNums + start.GlideNums + start.FlightNums, 0);
    // Looking up the unknown task changes the document in memory, so a later save would carry this
    // member too.
    EXPECT_TRUE(data()->getDocument().isMember("")) << "the lookup reached a member with an empty name";
}

TEST_F(UserDataTest, TheDiscountPackIsStoredAsTextAndReadBackAsLists) {
    ConcessionsInfo pack;
    pack.coins = {4000, 22000};
    pack.roleID = {3};
    pack.discount = "7.5";
    // Lists are joined with commas, so two coins become "4000,22000" and an empty list becomes
    // empty text.
    data()->setConcessionsGoodsInfo(pack);

    const Json::Value saved = savedDocument();
    EXPECT_EQ(at(saved, {"Concessions", "coins"}), "4000,22000");
    EXPECT_EQ(at(saved, {"Concessions", "levelID"}), "");
    EXPECT_EQ(at(saved, {"Concessions", "roleID"}), "3");
    EXPECT_EQ(at(saved, {"Concessions", "discount"}), "7.5");

    restart();
    const ConcessionsInfo back = data()->getConcessionsGoodsInfo();
    EXPECT_EQ(back.coins, pack.coins);
    // Empty text reads back as a list of no items, not as a list holding one 0.
    EXPECT_TRUE(back.levelID.empty());
    EXPECT_EQ(back.roleID, pack.roleID);
    EXPECT_EQ(back.discount, "7.5");
}

TEST_F(UserDataTest, TimesKeptAsDecimalTextReadBackAsNumbers) {
    EXPECT_EQ(data()->getDailyQuestTime(), 0);
    data()->setDailyQuestTime(1773482400L);
    EXPECT_EQ(at(savedDocument(), {"dailyQuestTime"}), "1773482400");
    EXPECT_EQ(data()->getDailyQuestTime(), 1773482400L);

    // The first time has too many digits for a 64-bit number. The second starts with digits and
    // goes on with letters.
    writeSave(R"({"dailyQuestTime": "99999999999999999999999", "StartingUpTime": {"a": "12abc"}})");
    // data() was already used above, so without a restart the getters would answer from memory and
    // not from this save.
    restart();
    EXPECT_EQ(data()->getDailyQuestTime(), 0) << "a number past the range reads as the default";
    EXPECT_EQ(data()->getStartingUpBykey("a"), 12) << "leading digits, as the decimal reader takes them";
}

// Without a Java side the online gift switch keeps its default, on; the promotion decides.
TEST_F(UserDataTest, TheRedPacketIsOfferedOnlyWhileAPromotionIsConfigured) {
    // The stored flag is not enough: the getter below still answers false, and logs why, until a
    // promotion is loaded.
    data()->setIsCanShowTovaskRedPaper(true);
    {
        eng::LogCapture log;
        EXPECT_FALSE(data()->getIsCanShowTovaskRedPaper());
        EXPECT_TRUE(log.contains("后台没配置东西"));
    }
    AVOSConfigMgr::getInstance()->loadRedpackText(
        R"({"config": {"time": 1, "pkg_name": "com.example.pay"}, "accounts": ["code1"]})");
    EXPECT_TRUE(data()->getIsCanShowTovaskRedPaper());
    // With the promotion still loaded, the stored flag alone turns the offer off, so both
    // conditions have to hold.
    data()->setIsCanShowTovaskRedPaper(false);
    EXPECT_FALSE(data()->getIsCanShowTovaskRedPaper());
}

}  // namespace
}  // namespace testing_support

/*
 * Runs the daily-task manager on small task tables and checks how it draws three tasks, keeps them
 * over a restart, replaces or swaps them by the day and reports reached targets. A test writes its
 * table first and only then asks for the manager, whose getCurTasksVects() both returns the tasks
 * and carries out a due replacement. The list can therefore change between two calls, and ids or
 * slots needed later are copied first. The save file, two times in UserDefault and a clock that
 * the tests move are the state through which the steps affect each other.
 */
#include "economy/DailyTasksMgr.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/save/UserData.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "tests/core/save/UserDataTest.h"

namespace testing_support {
namespace {

// RoleID 0 accepts any role, another value only that role's runs. CommonNums is the target of the
// "complete", "perfect" and "good" types; "action" uses the jump, glide and flight columns
// instead, where 0 means that nothing is asked.
constexpr const char* kHeader =
    "ID,RoleID,TasksType,LevelID,CommonNums,JumpNums,GlideNums,FlightNums,RewardType,RewardNums,RewardRes\r\n";

// Five tasks on five levels: three are drawn, two stay free for replacements.
constexpr const char* kFiveLevels =
    "c1,0,complete,1,2,0,0,0,gold,100,icon_gold\r\n"
    "p2,0,perfect,2,30,0,0,0,diamond,5,icon_diamond\r\n"
    "g3,0,good,3,20,0,0,0,gold,200,icon_gold\r\n"
    "a4,0,action,4,0,10,5,3,gold,300,icon_gold\r\n"
    "r5,2,complete,5,1,0,0,0,diamond,10,icon_diamond\r\n";

constexpr int64_t kDay = 86400;

class DailyTasksMgrTest : public UserDataTest {
protected:
    // The table has to be on disk before getInstance(), because the manager works from the file it
    // finds when it is created.
    DailyTasksMgr* withTable(const std::string& rows) {
        writeEncipheredFixture("csv/DailyTasks.csv", kHeader + rows);
        return DailyTasksMgr::getInstance();
    }

    // A time that was never stored reads as 0, which the day checks treat as a real moment, 1
    // January 1970.
    static double stored(const char* key) { return eng::UserDefault::getInstance()->getDoubleForKey(key, 0.0); }
    static void store(const char* key, double value) { eng::UserDefault::getInstance()->setDoubleForKey(key, value); }

    // Ids in list order.
    static std::vector<std::string> ids(const std::vector<CurTask*>& tasks) {
        std::vector<std::string> result;
        for (const CurTask* task : tasks) result.push_back(task->ID);
        return result;
    }

    // The three tasks differ pairwise in id and level and fill the slots 0, 1, 2.
    void expectThreeDistinct(DailyTasksMgr* mgr, const std::vector<CurTask*>& tasks) {
        // A failed ASSERT here leaves only this helper, not the test that called it.
        ASSERT_EQ(tasks.size(), 3u);
        std::set<std::string> taskIds;
        // Sets drop duplicates, so a size of 3 further down means that no two tasks share a value.
        std::set<int> levels, slots;
        for (const CurTask* task : tasks) {
            taskIds.insert(task->ID);
            levels.insert(mgr->getTasksCfg(task->ID).LevelID);
            slots.insert(task->index);
        }
        EXPECT_EQ(taskIds.size(), 3u);
        EXPECT_EQ(levels.size(), 3u);
        EXPECT_EQ(slots, (std::set<int>{0, 1, 2}));
    }

    // As on a phone where the game was just installed.
    void freshInstall() {
        // Restarts the game before its save is removed, and destroys UserDefault before its file
        // is, so that neither can bring old values back after the deletion.
        restart();
        eng::FileUtils::getInstance()->removeFile(savePath());
        eng::UserDefault::destroyInstance();
        eng::FileUtils::getInstance()->removeFile(writableDir() + eng::UserDefault::kFileName);
    }

    // Does what taking a reward does: marks the manager's own task as claimed and saves it. The
    // same pointer is returned so that calls can be chained.
    CurTask* claim(CurTask* task) {
        task->isGet = true;
        data()->saveCurTask(task);
        return task;
    }

    // Moves the clock to 00:00:00 of the next local day.
    static void toNextMidnight() {
        // The remainder is the time since midnight: at 10:00:00 it is 36000, so the clock moves on
        // by 50400 s. At exactly midnight it moves a whole day.
        const int64_t now = eng::Clock::seconds();
        eng::Clock::advance(static_cast<double>(kDay - now % kDay));
    }
};

// The shipped table must let every draw finish: unique ids, four levels or more, known types
// and targets that can be reached.
TEST_F(DailyTasksMgrTest, TheShippedTableFeedsEveryDraw) {
    DailyTasksMgr* mgr = DailyTasksMgr::getInstance();
    const std::vector<DailyTaskCfg>& table = mgr->getTable();
    std::set<std::string> taskIds;
    std::set<int> levels;
    for (const DailyTaskCfg& row : table) {
        SCOPED_TRACE(row.ID);
        taskIds.insert(row.ID);
        levels.insert(row.LevelID);
        const std::set<std::string> types{"complete", "perfect", "good", "action"};
        EXPECT_EQ(types.count(row.TasksType), 1u) << row.TasksType;
        if (row.TasksType == "action") {
            // One action target is enough, as the others may be 0. With all three at 0 the task
            // would be reached as soon as it is drawn.
            EXPECT_GT(row.JumpNums + row.GlideNums + row.FlightNums, 0);
        } else {
            EXPECT_GT(row.CommonNums, 0);
        }
        EXPECT_GT(row.RewardNums, 0);
        EXPECT_FALSE(row.RewardRes.empty());
    }
    EXPECT_EQ(taskIds.size(), table.size());
    // Three tasks occupy three levels, so a fourth is needed for a replacement that differs from
    // all of them.
    EXPECT_GE(levels.size(), 4u);
    expectThreeDistinct(mgr, mgr->getCurTasksVects());
}

TEST_F(DailyTasksMgrTest, TheFirstStartDrawsThreeTasksOfDifferentLevelsIntoTheThreeSlots) {
    // Two rows share level 1, so a draw that ignored levels would sometimes pair them.
    const std::string rows =
        "c1,0,complete,1,2,0,0,0,gold,100,icon_gold\r\n"
        "p1,0,perfect,1,30,0,0,0,gold,100,icon_gold\r\n"
        "g3,0,good,3,20,0,0,0,gold,200,icon_gold\r\n"
        "a4,0,action,4,0,10,5,3,gold,300,icon_gold\r\n";
    // The draw is random, so a single seed could avoid the shared level by luck; twelve make a
    // pairing much more likely to show.
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        // Needed for every seed: with a save present the manager would restore the old tasks
        // instead of drawing.
        freshInstall();
        eng::Random::seed(seed);
        DailyTasksMgr* mgr = withTable(rows);
        const std::vector<CurTask*> tasks = mgr->getCurTasksVects();
        expectThreeDistinct(mgr, tasks);
        EXPECT_EQ(stored(DailyTasksMgr::kLastReplaceTimeKey), kStartTime);

        const Json::Value saved = at(savedDocument(), {"TASK_KEY"});
        ASSERT_EQ(saved.size(), 3u);
        for (const CurTask* task : tasks) {
            // The saved array is ordered by slot, not by position in the list, hence the index of
            // the task.
            EXPECT_EQ(saved[task->index]["TASK_ID"].asString(), task->ID);
            const DailyTaskCfg row = mgr->getTasksCfg(task->ID);
            // An action task keeps a separate message flag for each counter, so one has to be
            // named; the other types have a single flag and need no suffix.
            const char* suffix = row.TasksType == "action" ? "jumpNums" : "";
            EXPECT_TRUE(mgr->isNewCompletLittle(task->ID, suffix)) << task->ID;
        }
    }
}

TEST_F(DailyTasksMgrTest, ARestartKeepsTheSavedTasksAndTheirStartCounters) {
    // Played before the draw, so 40 becomes the starting point from which task p2 is measured.
    data()->setLevelDate(2, "perfect", 40);
    DailyTasksMgr* mgr = withTable("c1,0,complete,1,2,0,0,0,gold,100,x\r\n"
                                   "p2,0,perfect,2,30,0,0,0,gold,100,x\r\n"
                                   "g3,0,good,3,20,0,0,0,gold,100,x\r\n");
    const std::vector<std::string> before = ids(mgr->getCurTasksVects());
    EXPECT_EQ(data()->getStartTaskCfgDate("p2").CommonNums, 40) << "play before the task does not count";

    eng::Clock::advance(3600);
    // Adds to the counter, which makes it 45. After the restart the starting point must still be
    // 40, or these five would be lost to the player.
    data()->setLevelDate(2, "perfect", 5);
    data()->record();
    restart();
    mgr = DailyTasksMgr::getInstance();
    EXPECT_EQ(ids(mgr->getCurTasksVects()), before);
    EXPECT_EQ(stored(DailyTasksMgr::kLastReplaceTimeKey), kStartTime) << "restoring draws nothing";
    EXPECT_EQ(data()->getStartTaskCfgDate("p2").CommonNums, 40);
}

TEST_F(DailyTasksMgrTest, ANewDayReplacesOnlyTheFirstClaimedTaskInListOrder) {
    DailyTasksMgr* mgr = withTable(kFiveLevels);
    std::vector<CurTask*> tasks = mgr->getCurTasksVects();
    ASSERT_EQ(tasks.size(), 3u);
    CurTask* first = claim(tasks[0]);
    // Id and slot are copied because the task itself is removed by the replacement, after which
    // `first` must not be used.
    const std::string firstId = first->ID;
    const int firstSlot = first->index;
    // The first and last tasks are claimed and the middle one is not, so the result shows which
    // claimed task goes first and that an unclaimed one stays.
    const std::string secondClaimed = claim(tasks[2])->ID;
    const std::string untouched = tasks[1]->ID;

    // 23:59:59 is still the same day.
    eng::Clock::advance(static_cast<double>(kDay - 10 * 3600 - 1));
    EXPECT_FALSE(mgr->isRefreshTasks());
    EXPECT_EQ(ids(mgr->getCurTasksVects()), (std::vector<std::string>{firstId, untouched, secondClaimed}));

    eng::Clock::advance(1);  // midnight
    // Only asks whether a replacement is due; the call to getCurTasksVects() after it is what
    // carries it out.
    EXPECT_TRUE(mgr->isRefreshTasks());
    tasks = mgr->getCurTasksVects();
    ASSERT_EQ(tasks.size(), 3u);
    EXPECT_EQ(tasks[0]->ID, untouched);
    EXPECT_EQ(tasks[1]->ID, secondClaimed);
    EXPECT_TRUE(tasks[1]->isGet) << "the second claimed task waits for another day";
    const CurTask* fresh = tasks[2];
    EXPECT_EQ(fresh->index, firstSlot) << "the new task takes the replaced one's slot, at the list's end";
    EXPECT_FALSE(fresh->isGet);
    EXPECT_NE(fresh->ID, firstId);
    expectThreeDistinct(mgr, tasks);
    EXPECT_EQ(stored(DailyTasksMgr::kLastReplaceTimeKey), static_cast<double>(eng::Clock::seconds()));
    // In the save the new task stands at the old slot, although it has moved to the end of the
    // list.
    EXPECT_EQ(at(savedDocument(), {"TASK_KEY"})[firstSlot]["TASK_ID"].asString(), fresh->ID);

    // The replacement stored the current time, so further calls on the same day change nothing,
    // even with a claimed task still in the list.
    EXPECT_EQ(mgr->getCurTasksVects().size(), 3u);
    EXPECT_EQ(mgr->getCurTasksVects()[1]->ID, secondClaimed) << "once a day";

    toNextMidnight();
    const std::vector<std::string> later = ids(mgr->getCurTasksVects());
    EXPECT_EQ(std::count(later.begin(), later.end(), secondClaimed), 0);
}

TEST_F(DailyTasksMgrTest, ANewDayWithoutClaimsReplacesNothingButMovesTheTime) {
    DailyTasksMgr* mgr = withTable(kFiveLevels);
    const std::vector<std::string> before = ids(mgr->getCurTasksVects());
    toNextMidnight();
    eng::Clock::advance(60);
    EXPECT_EQ(ids(mgr->getCurTasksVects()), before);
    // The time must move even when nothing was replaced. Otherwise the day would still count as
    // new, and a task claimed later that day would be replaced at the next call.
    EXPECT_EQ(stored(DailyTasksMgr::kLastReplaceTimeKey), static_cast<double>(eng::Clock::seconds()));
    EXPECT_FALSE(mgr->isRefreshTasks());
}

TEST_F(DailyTasksMgrTest, ANewDayNeedsAnEarlierTimeOnAnotherDayOfTheMonth) {
    DailyTasksMgr* mgr = withTable(kFiveLevels);
    const double now = kStartTime;  // 2026-03-14 10:00:00
    struct Case {
        const char* name;
        double stored;
        bool newDay;
    };
    // A day is new when the stored time is earlier and its day of the month differs. From the
    // 14th, 28 days back is 14 February, the same number, so it does not count. Tomorrow has
    // another number but is not earlier. Time 0 falls on the 1st, which differs from the 14th.
    const Case cases[] = {
        {"earlier today", now - 3600, false},
        {"a second before midnight", now - 10 * 3600 - 1, true},
        {"yesterday", now - kDay, true},
        {"a month earlier, same day of the month", now - 28 * kDay, false},  // 2026-02-14
        {"tomorrow", now + kDay, false},
        {"never (time 0, the 1st)", 0, true},
    };
    for (const Case& c : cases) {
        store(DailyTasksMgr::kLastReplaceTimeKey, c.stored);
        store(DailyTasksMgr::kLastSwapTimeKey, c.stored);
        EXPECT_EQ(mgr->isRefreshTasks(), c.newDay) << c.name;
        EXPECT_EQ(mgr->isCanRefreshOneTask(), c.newDay) << c.name << " (swap)";
    }
    // With no swap ever made, the swap is not offered on the 1st of a month.
    store(DailyTasksMgr::kLastSwapTimeKey, 0);
    eng::Clock::setFixed(1775001600);  // 2026-04-01 00:00:00
    // Time 0 and this moment both fall on the 1st of a month, so the check takes them for the same
    // day.
    EXPECT_FALSE(mgr->isCanRefreshOneTask());
}

TEST_F(DailyTasksMgrTest, OneSwapADayDrawsATaskUnlikeAllThree) {
    DailyTasksMgr* mgr = withTable(kFiveLevels);
    std::vector<CurTask*> tasks = mgr->getCurTasksVects();
    const std::vector<std::string> before = ids(tasks);
    ASSERT_TRUE(mgr->isCanRefreshOneTask());
    // Copied before the swap, since the old task and the pointers in `tasks` may not be used after
    // it.
    const int slot = tasks[1]->index;

    mgr->doRefreshOneTask(tasks[1]);
    tasks = mgr->getCurTasksVects();
    ASSERT_EQ(tasks.size(), 3u);
    EXPECT_EQ(tasks[2]->index, slot);
    // Compared with all three earlier ids, so the task just given up cannot come straight back.
    // The five levels leave two tasks to choose from.
    EXPECT_EQ(std::count(before.begin(), before.end(), tasks[2]->ID), 0);
    expectThreeDistinct(mgr, tasks);
    EXPECT_FALSE(mgr->isCanRefreshOneTask());

    toNextMidnight();
    EXPECT_TRUE(mgr->isCanRefreshOneTask());
}

TEST_F(DailyTasksMgrTest, DrawsEndWhenTheTableCannotSatisfyThem) {
    struct Case {
        const char* name;
        const char* rows;
        size_t drawn;
    };
    // Each table has fewer usable rows than the three tasks wanted, and the draw must stop with
    // what it has instead of trying forever. In the second, a1 and b1 share level 1, so two tasks
    // are the most possible. A row without an id or with columns missing is passed over, which
    // leaves two and one.
    const Case cases[] = {
        {"no rows", "", 0},
        {"two levels", "a1,0,complete,1,1,0,0,0,gold,1,x\r\nb1,0,perfect,1,1,0,0,0,gold,1,x\r\n"
                       "c2,0,good,2,1,0,0,0,gold,1,x\r\n", 2},
        {"a row without id", ",0,complete,1,1,0,0,0,gold,1,x\r\nb2,0,perfect,2,1,0,0,0,gold,1,x\r\n"
                             "c3,0,good,3,1,0,0,0,gold,1,x\r\n", 2},
        {"a row missing columns", "a1,0,complete\r\nb2,0,perfect,2,1,0,0,0,gold,1,x\r\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshInstall();
        // Started before the manager is created, so that messages from loading the table are
        // caught as well as those from the draw.
        eng::LogCapture log;
        DailyTasksMgr* mgr = withTable(c.rows);
        EXPECT_EQ(mgr->getCurTasksVects().size(), c.drawn);
        EXPECT_TRUE(log.contains("DailyTasks.csv"));
    }
}

TEST_F(DailyTasksMgrTest, AReplacementThatFindsNoFreeTaskKeepsTheTaskAndTheSwap) {
    DailyTasksMgr* mgr = withTable("a1,0,complete,1,1,0,0,0,gold,1,x\r\nb2,0,perfect,2,1,0,0,0,gold,1,x\r\n"
                                   "c3,0,good,3,1,0,0,0,gold,1,x\r\n");
    std::vector<CurTask*> tasks = mgr->getCurTasksVects();
    ASSERT_EQ(tasks.size(), 3u);
    const std::vector<std::string> before = ids(tasks);

    eng::LogCapture log;
    // All three rows are in use, so no task is free. The old one must be removed only when a
    // substitute exists, or the player would be left with two.
    mgr->doRefreshOneTask(tasks[0]);
    EXPECT_EQ(ids(mgr->getCurTasksVects()), before);
    EXPECT_TRUE(mgr->isCanRefreshOneTask()) << "nothing was swapped";
    EXPECT_TRUE(log.contains("kept"));

    // Carries the id of a current task but is not the manager's own object. The list stays whole,
    // so a task is matched by its address and not by its id.
    CurTask stranger{"a1", 0, false, false};
    mgr->eraseOneTask(&stranger);
    mgr->eraseOneTask(nullptr);
    EXPECT_EQ(ids(mgr->getCurTasksVects()), before);
}

// Three tasks, all drawn: an action task with no glide target, a perfect task with target 0
// and a task that needs role 2.
constexpr const char* kProgressTable =
    "act1,0,action,1,0,10,0,5,gold,300,x\r\n"
    "perf2,0,perfect,2,0,0,0,0,gold,100,x\r\n"
    "role3,2,complete,3,2,0,0,0,diamond,5,x\r\n";

TEST_F(DailyTasksMgrTest, ATaskIsReachedByWhatItsCountersGainedSinceItWasHandedOut) {
    data()->setLevelDate(1, "jump", 100);  // before the task: does not count
    DailyTasksMgr* mgr = withTable(kProgressTable);
    ASSERT_EQ(mgr->getCurTasksVects().size(), 3u);

    EXPECT_TRUE(mgr->isCanGetTask("perf2")) << "a target of 0 is met at once";
    EXPECT_FALSE(mgr->isCanGetTask("act1"));
    data()->setLevelDate(1, "flight", 5);
    // The gain is 9, not 109, because the 100 jumps made earlier are in the starting point. All
    // targets must be met together, so the 5 flights alone do not suffice.
    data()->setLevelDate(1, "jump", 9);
    EXPECT_FALSE(mgr->isCanGetTask("act1"));
    data()->setLevelDate(1, "jump", 1);
    EXPECT_TRUE(mgr->isCanGetTask("act1")) << "10 jumps and 5 flights; no glide needed";

    // These runs carry no role, and the next ones are credited to role 4. The task asks for role
    // 2, so neither brings it closer.
    data()->setLevelDate(3, "complete", 5);
    data()->setRoleLevelDate(4, 3, "complete", 5);
    EXPECT_FALSE(mgr->isCanGetTask("role3")) << "runs with other roles add nothing";
    data()->setRoleLevelDate(2, 3, "complete", 2);
    EXPECT_TRUE(mgr->isCanGetTask("role3"));

    EXPECT_TRUE(mgr->isCanGetTask("gone")) << "a task no longer in the table reads as reached";
}

TEST_F(DailyTasksMgrTest, EachReachedTargetOwesOneResultsMessage) {
    DailyTasksMgr* mgr = withTable(kProgressTable);
    ASSERT_EQ(mgr->getCurTasksVects().size(), 3u);

    // perf2 has a target of 0 and is reached from the start, so its message is due at once.
    // Fetching messages also marks them as given.
    std::vector<LitleTaskObj> messages = mgr->newCompletLittleObjVects(2);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, "task_perfect.png");
    EXPECT_TRUE(mgr->newCompletLittleObjVects(2).empty()) << "given once";

    // Only the flight target of act1 is reached here. Each target of an action task reports on its
    // own, without waiting for the rest.
    data()->setLevelDate(1, "flight", 5);
    messages = mgr->newCompletLittleObjVects(1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, "task_fly.png");
    EXPECT_NE(messages[0].text.find('5'), std::string::npos) << messages[0].text;
    EXPECT_TRUE(mgr->newCompletLittleObjVects(3).empty()) << "another level's run";

    data()->setLevelDate(1, "jump", 10);
    data()->setLevelDate(1, "glide", 10);
    messages = mgr->newCompletLittleObjVects(1);
    // The flight message was given before and glide asks for nothing, so of three counters with
    // gains just the jump has something to report.
    ASSERT_EQ(messages.size(), 1u) << "the glide target is 0: never a message";
    EXPECT_EQ(messages[0].icon, "task_jump.png");
    EXPECT_NE(messages[0].text.find("10"), std::string::npos) << messages[0].text;
    EXPECT_TRUE(mgr->newCompletLittleObjVects(1).empty());
}

TEST_F(DailyTasksMgrTest, ClaimedTasksOweNoMessageAndAFreshTaskOwesItsOwn) {
    DailyTasksMgr* mgr = withTable(kProgressTable);
    std::vector<CurTask*> tasks = mgr->getCurTasksVects();
    // The draw decides the order of the list, so the task is looked up by its id.
    auto perf = std::find_if(tasks.begin(), tasks.end(), [](CurTask* t) { return t->ID == "perf2"; });
    ASSERT_NE(perf, tasks.end());
    claim(*perf);
    // Claiming hides the message without clearing its flag, as the next check shows.
    EXPECT_TRUE(mgr->newCompletLittleObjVects(2).empty());
    EXPECT_TRUE(mgr->isNewCompletLittle("perf2", "ignored")) << "the flag stays owed";
    mgr->setLittleIsNewComplet("perf2", "", false);
    // For types other than "action" the suffix passed in is ignored and the task's type takes its
    // place in the key; an action task uses the suffix as given.
    EXPECT_EQ(mgr->getNewCompletKey("perf2", "ignored"), "NEWCOMPLETE_perf2perfect");
    EXPECT_EQ(mgr->getNewCompletKey("act1", "GlideNums"), "NEWCOMPLETE_act1GlideNums");
    // Sets the flag cleared above back to owed, so that a freshly handed out task can report
    // again.
    mgr->setNewTaskNotComplet("perf2");
    EXPECT_TRUE(mgr->isNewCompletLittle("perf2", ""));
}

TEST_F(DailyTasksMgrTest, AMessageTextWhoseFormatDoesNotFitItsNumberIsRefused) {
    // The text asks for two strings while the message supplies one number. Formatting it anyway
    // would read arguments that were never passed, so the text is left empty and the message keeps
    // its icon.
    writeFixture("csv/texts.csv", "TID,CN,EN\r\nTID_DAILYTASK_PERFECT_GAMEOVER_MSG,%s %s,%s %s\r\n");
    DailyTasksMgr* mgr = withTable(kProgressTable);
    ASSERT_EQ(mgr->getCurTasksVects().size(), 3u);
    eng::LogCapture log;
    const std::vector<LitleTaskObj> messages = mgr->newCompletLittleObjVects(2);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "");
    EXPECT_EQ(messages[0].icon, "task_perfect.png");
}

}  // namespace
}  // namespace testing_support

// The three daily tasks, drawn from the task table (core/tables/DailyTaskTable): the current
// tasks with their slots, the new-day replacement, the once-a-day swap, and the results-screen
// messages of targets just reached. Times are seconds since the epoch (eng::Clock). A singleton
// that owns its CurTask records; GL thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/save/DailyTaskRecords.h"
#include "core/tables/DailyTaskTable.h"

// A message for the results screen: a text and the sprite frame of its icon.
struct LitleTaskObj {
    std::string text;
    std::string icon;
    LitleTaskObj(std::string message, std::string iconFrame) : text(std::move(message)), icon(std::move(iconFrame)) {}
};

class DailyTasksMgr {
public:
    static constexpr const char* kTableName = DailyTaskTable::kFileName;
    static constexpr const char* kLastReplaceTimeKey = "LAST_GET_TASKREWARD_TIME";
    static constexpr const char* kLastSwapTimeKey = "LAST_GET_REFRESH_ONETASK_TIME";

    static DailyTasksMgr* getInstance();
    // Frees the singleton, its tasks and the task table; the next getInstance reads everything
    // again (tests).
    static void destroyInstance();

    // The first row with this ID, else the empty record.
    DailyTaskCfg getTasksCfg(std::string id) const;
    DailyTaskCfg getTasksCfg(CurTask* task) const;
    // Applies the replacements due and returns the tasks (still owned by the manager).
    std::vector<CurTask*> getCurTasksVects();
    // Whether a current task has the row's ID, or its own row has the row's LevelID.
    bool isCurTasksContains(DailyTaskCfg cfg) const;
    // Replaces the task by a freshly drawn one in the same slot; null does nothing.
    void eraseOneTask(CurTask* task);
    bool isCanRefreshOneTask() const;
    void doRefreshOneTask(CurTask* task);
    // Whether a new day has begun since the last replacement (no side effects).
    bool isRefreshTasks() const;
    bool isCanGetTask(const std::string& id) const;
    // The messages owed for the targets of one level's tasks just reached; clears their flags.
    std::vector<LitleTaskObj> newCompletLittleObjVects(int levelId);
    void setNewTaskNotComplet(std::string id);
    void setLittleIsNewComplet(std::string id, std::string suffix, bool owed);
    bool isNewCompletLittle(std::string id, std::string suffix) const;
    std::string getNewCompletKey(std::string id, std::string suffix) const;

    const std::vector<DailyTaskCfg>& getTable() const;

private:
    DailyTasksMgr();
    ~DailyTasksMgr();
    DailyTasksMgr(const DailyTasksMgr&) = delete;
    DailyTasksMgr& operator=(const DailyTasksMgr&) = delete;

    void restoreOrDrawTasks();
    // eraseOneTask's work; false when nothing was replaced.
    bool replaceTask(CurTask* task);
    // A random row that no current task shares an ID or a level with; null (and a log line)
    // when the table has none, so a draw always ends.
    const DailyTaskCfg* drawFreeRow() const;
    // "now" is newer than `stored` and falls on another day of the month.
    static bool isNewDay(int64_t stored, int64_t now);
    static int64_t storedTime(const char* key);

    // The current tasks as the callers see them: non-owning.
    std::vector<CurTask*> taskList() const;

    std::vector<std::unique_ptr<CurTask>> tasks_;
};

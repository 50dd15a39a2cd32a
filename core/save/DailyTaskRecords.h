// The daily-task records the save data keeps and reads back: a row of the task table (read by
// core/tables/DailyTaskTable) and one of the three current tasks (handed out by
// economy/DailyTasksMgr).
#pragma once

#include <cstdint>
#include <string>

// One row of "DailyTasks.csv".
struct DailyTaskCfg {
    std::string ID;
    int32_t RoleID = 0;  // 0 = any role
    std::string TasksType;  // "complete", "perfect", "good" or "action"
    int32_t LevelID = 0;
    int32_t CommonNums = 0;  // target of a "complete", "perfect" or "good" task
    int32_t JumpNums = 0;    // targets of an "action" task; 0 = none
    int32_t GlideNums = 0;
    int32_t FlightNums = 0;
    std::string RewardType;  // "gold" pays gold, anything else diamonds
    int32_t RewardNums = 0;
    std::string RewardRes;  // sprite frame of the reward icon, without ".png"
};

// One of the three current tasks; `index` is its save slot 0..2, not its list position.
struct CurTask {
    std::string ID;
    int32_t index = 0;
    bool isCompleted = false;
    bool isGet = false;  // the reward has been taken
};

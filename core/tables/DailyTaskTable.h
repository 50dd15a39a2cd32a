// The daily-task table "DailyTasks.csv" (enciphered): its rows in file order, a row without an
// ID left out with a log line. A read-only singleton filled from the file on first use; GL
// thread only. The daily tasks draw from it, the save data looks rows up in it.
#pragma once

#include <string>
#include <vector>

#include "core/save/DailyTaskRecords.h"

class DailyTaskTable {
public:
    static constexpr const char* kFileName = "DailyTasks.csv";

    static DailyTaskTable* getInstance();
    // Frees the rows; the next getInstance reads the file again (tests).
    static void destroyInstance();

    const std::vector<DailyTaskCfg>& getRows() const { return rows_; }
    // The first row with this ID, else the empty record.
    DailyTaskCfg getRow(const std::string& id) const;

    DailyTaskTable(const DailyTaskTable&) = delete;
    DailyTaskTable& operator=(const DailyTaskTable&) = delete;

private:
    DailyTaskTable();
    std::vector<DailyTaskCfg> rows_;
};

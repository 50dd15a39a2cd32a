#include "core/tables/DailyTaskTable.h"

#include <utility>

#include "core/data/Csv.h"
#include "core/data/EncryptUtil.h"
#include "core/data/TableRows.h"
#include "engine/base/Log.h"

using table_rows::toInt;

namespace {
DailyTaskTable* g_instance = nullptr;
}

DailyTaskTable* DailyTaskTable::getInstance() {
    if (!g_instance) g_instance = new DailyTaskTable();
    return g_instance;
}

void DailyTaskTable::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

DailyTaskTable::DailyTaskTable() {
    Csv csv = EncryptUtil::loadCsv(kFileName, true, true);
    unsigned rowNumber = 0;
    table_rows::forEachRecord(csv, kFileName,
                              {"ID", "RoleID", "TasksType", "LevelID", "CommonNums", "JumpNums", "GlideNums",
                               "FlightNums", "RewardType", "RewardNums", "RewardRes"},
                              [&](Row& row) {
                                  ++rowNumber;
                                  DailyTaskCfg cfg;
                                  cfg.ID = row["ID"];
                                  cfg.RoleID = toInt(row["RoleID"]);
                                  cfg.TasksType = row["TasksType"];
                                  cfg.LevelID = toInt(row["LevelID"]);
                                  cfg.CommonNums = toInt(row["CommonNums"]);
                                  cfg.JumpNums = toInt(row["JumpNums"]);
                                  cfg.GlideNums = toInt(row["GlideNums"]);
                                  cfg.FlightNums = toInt(row["FlightNums"]);
                                  cfg.RewardType = row["RewardType"];
                                  cfg.RewardNums = toInt(row["RewardNums"]);
                                  cfg.RewardRes = row["RewardRes"];
                                  if (cfg.ID.empty()) {
                                      eng::log("DailyTaskTable: %s row %u has no ID; skipped", kFileName, rowNumber);
                                      return;
                                  }
                                  rows_.push_back(std::move(cfg));
                              });
    if (rows_.empty()) eng::log("DailyTaskTable: %s is missing or holds no task", kFileName);
}

DailyTaskCfg DailyTaskTable::getRow(const std::string& id) const {
    for (const DailyTaskCfg& row : rows_) {
        if (row.ID == id) return row;
    }
    return DailyTaskCfg();
}

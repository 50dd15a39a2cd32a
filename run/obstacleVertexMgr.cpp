#include "run/obstacleVertexMgr.h"

#include <cstdlib>

#include <json/json.h>

#include "core/data/Csv.h"
#include "core/data/EncryptUtil.h"
#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/base/Singleton.h"

namespace {

const char* const kTable = "obstacleVertex.csv";
const char* const kPointColumns[] = {"point1", "point2", "point3", "point4"};

// A point cell is a JSON object such as {"x":12,"y":40}; whatever is missing or unreadable
// counts as 0, so a broken cell still gives a point.
eng::Vec2 pointOf(const std::string& cell) {
    Json::Value value;
    eng::parseJson(cell, value);
    auto coordinate = [&value](const char* key) {
        const Json::Value& v = value.isObject() ? value[key] : Json::Value::nullSingleton();
        return v.isNumeric() ? static_cast<float>(v.asDouble()) : 0.0f;
    };
    return {coordinate("x"), coordinate("y")};
}

}  // namespace

obstacleVertexMgr* obstacleVertexMgr::getInstance() {
    return eng::Singleton<obstacleVertexMgr>::get([] { return new obstacleVertexMgr(); });
}

void obstacleVertexMgr::destroyInstance() { delete eng::Singleton<obstacleVertexMgr>::take(); }

obstacleVertexMgr::obstacleVertexMgr() { load(kTable); }

void obstacleVertexMgr::load(const std::string& tableName) {
    Csv table = EncryptUtil::loadCsv(tableName, true, false);
    const unsigned rows = static_cast<unsigned>(table.size());
    if (rows == 0) {
        eng::log("%s is missing or empty: no barrier or ornament gets an outline", tableName.c_str());
        return;
    }
    for (const char* column : {"ID", "LevelID"}) {
        if (!table.isExistForKey(column)) {
            eng::log("%s has no column \"%s\": no barrier or ornament gets an outline", tableName.c_str(), column);
            return;
        }
    }
    bool pointColumnsMissing = false;
    for (const char* column : kPointColumns) {
        if (!table.isExistForKey(column)) {
            eng::log("%s has no column \"%s\": its rows give no outline", tableName.c_str(), column);
            pointColumnsMissing = true;
        }
    }
    for (unsigned i = 1; i < rows; ++i) {
        Row& row = table[i];
        obstacleVertexInfo info;
        try {
            info.ID = std::atoi(row["ID"].c_str());
            info.LevelID = std::atoi(row["LevelID"].c_str());
        } catch (const char*) {
            eng::log("%s row %u has no ID or LevelID cell: skipped", tableName.c_str(), i);
            continue;
        }
        // A row with a missing point cell keeps its place (the first match answers) but gives no
        // outline: half an outline would collide wrongly.
        if (!pointColumnsMissing) {
            try {
                for (const char* column : kPointColumns) {
                    const std::string& cell = row[column];
                    if (!cell.empty()) info.points.push_back(pointOf(cell));
                }
            } catch (const char*) {
                eng::log("%s row %u (image %d, level %d) is shorter than the header: no outline",
                         tableName.c_str(), i, info.ID, info.LevelID);
                info.points.clear();
            }
        }
        records_.push_back(std::move(info));
    }
}

std::vector<eng::Vec2> obstacleVertexMgr::getObstacleVertex(int id, int levelId) const {
    for (const obstacleVertexInfo& info : records_) {
        if (info.ID == id && info.LevelID == levelId) return info.points;
    }
    return {};
}

std::vector<eng::Vec2> obstacleVertexMgr::getObstacleVertex(int id) const {
    for (const obstacleVertexInfo& info : records_) {
        if (info.ID == id) return info.points;
    }
    return {};
}

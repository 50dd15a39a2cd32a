/*
 * Reads the outline table once, when the singleton is built, and answers lookups by scanning the
 * records in file order. A table that is empty or lacks an ID column leaves no records, and a row
 * with missing points leaves a record without points, so callers see either problem as an empty
 * outline. Lookups return copies, which stay valid after destroyInstance.
 */
#include "run/obstacleVertexMgr.h"

#include <cstdlib>
#include <optional>

#include <json/json.h>

#include "core/data/Csv.h"
#include "core/data/EncryptUtil.h"
#include "core/data/TableRows.h"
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
        const Json::Value& v = eng::JsonReads::member(value, key);
        // The type is tested before the conversion, so text is not read as a number: {"x":12}
        // gives (12, 0), and {"x":"12","y":5} gives (0, 5).
        return v.isNumeric() ? static_cast<float>(v.asDouble()) : 0.0f;
    };
    return {coordinate("x"), coordinate("y")};
}

}  // namespace

obstacleVertexMgr* obstacleVertexMgr::getInstance() {
    return eng::Singleton<obstacleVertexMgr>::get([] { return new obstacleVertexMgr(); });
}

// Pointers that getInstance returned earlier dangle after this; fetch the instance anew instead of
// keeping one.
void obstacleVertexMgr::destroyInstance() { delete eng::Singleton<obstacleVertexMgr>::take(); }

obstacleVertexMgr::obstacleVertexMgr() { load(kTable); }

void obstacleVertexMgr::load(const std::string& tableName) {
    Csv table = EncryptUtil::loadCsv(tableName, true, false);
    const unsigned rows = static_cast<unsigned>(table.size());
    if (rows == 0) {
        eng::log("%s is missing or empty: no barrier or ornament gets an outline", tableName.c_str());
        return;
    }
    // Without both keys no record could be matched, so loading stops here with records_ still
    // empty.
    for (const char* column : {"ID", "LevelID"}) {
        if (!table.isExistForKey(column)) {
            eng::log("%s has no column \"%s\": no barrier or ornament gets an outline", tableName.c_str(), column);
            return;
        }
    }
    // One missing point column takes the outline from every row, but the loop goes on so that each
    // missing column gets its own log line. The rows are still recorded with their ids.
    bool pointColumnsMissing = false;
    for (const char* column : kPointColumns) {
        if (!table.isExistForKey(column)) {
            eng::log("%s has no column \"%s\": its rows give no outline", tableName.c_str(), column);
            pointColumnsMissing = true;
        }
    }
    // Cells past a short row's end stay unset, so the row can say what it lacks.
    struct VertexRow {
        // Optionals keep "no cell" apart from a real 0, which is a valid LevelID: barriers use it.
        std::optional<int> id, levelId;
        std::optional<std::string> point1, point2, point3, point4;
    };
    using table_rows::column;
    using table_rows::optionalColumn;
    static const table_rows::Columns<VertexRow> kColumns = {
        column("ID", &VertexRow::id),
        column("LevelID", &VertexRow::levelId),
        optionalColumn(kPointColumns[0], &VertexRow::point1),
        optionalColumn(kPointColumns[1], &VertexRow::point2),
        optionalColumn(kPointColumns[2], &VertexRow::point3),
        optionalColumn(kPointColumns[3], &VertexRow::point4),
    };
    const std::vector<VertexRow> vertexRows =
        table_rows::readTable(table, tableName, kColumns, table_rows::ShortRows::KeepDefaults);
    for (size_t k = 0; k < vertexRows.size(); ++k) {
        const VertexRow& row = vertexRows[k];
        const unsigned i = static_cast<unsigned>(k + 1);  // every row is read: entry k is row k + 1
        if (!row.id || !row.levelId) {
            eng::log("%s row %u has no ID or LevelID cell: skipped", tableName.c_str(), i);
            continue;
        }
        obstacleVertexInfo info;
        info.ID = *row.id;
        info.LevelID = *row.levelId;
        // A row with a missing point cell keeps its place (the first match answers) but gives no
        // outline: half an outline would collide wrongly.
        if (!pointColumnsMissing) {
            const std::optional<std::string>* cells[] = {&row.point1, &row.point2, &row.point3, &row.point4};
            // One absent cell rejects the whole row, so all four are checked before any point is
            // stored.
            bool complete = true;
            for (const std::optional<std::string>* cell : cells) complete = complete && cell->has_value();
            if (complete) {
                for (const std::optional<std::string>* cell : cells) {
                    // A cell that is present but empty is left out and does not become (0, 0).
                    // Three filled cells and an empty fourth therefore make a triangle, while a
                    // row that ends after its third cell gets no outline at all.
                    if (!(*cell)->empty()) info.points.push_back(pointOf(**cell));
                }
            } else {
                eng::log("%s row %u (image %d, level %d) is shorter than the header: no outline",
                         tableName.c_str(), i, info.ID, info.LevelID);
            }
        }
        // Stored even without points, so that the row still hides later rows with the same ids.
        records_.push_back(std::move(info));
    }
}

std::vector<eng::Vec2> obstacleVertexMgr::getObstacleVertex(int id, int levelId) const {
    for (const obstacleVertexInfo& info : records_) {
        // The first match ends the search even when its points are empty; a later duplicate is not
        // tried.
        if (info.ID == id && info.LevelID == levelId) return info.points;
    }
    return {};
}

std::vector<eng::Vec2> obstacleVertexMgr::getObstacleVertex(int id) const {
    for (const obstacleVertexInfo& info : records_) {
        // With rows for image 7 at level 1 and then at level 2, in that order, this returns the
        // points of level 1.
        if (info.ID == id) return info.points;
    }
    return {};
}

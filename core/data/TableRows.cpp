#include "core/data/TableRows.h"

#include <cstdlib>
#include <exception>

#include "engine/base/Log.h"

namespace table_rows {

void forEachRecord(Csv& csv, const std::string& table, std::initializer_list<const char*> columns,
                   const std::function<void(Row&)>& read) {
    const size_t rowCount = csv.size();
    if (rowCount == 0) return;
    for (const char* column : columns) {
        if (!csv.isExistForKey(column)) {
            eng::log("%s: no column \"%s\"; the table is left empty", table.c_str(), column);
            return;
        }
    }
    for (size_t i = 1; i < rowCount; ++i) {
        try {
            read(csv[static_cast<unsigned>(i)]);
        } catch (const char* message) {
            eng::log("%s: row %zu skipped (%s)", table.c_str(), i, message);
        } catch (const std::exception& error) {
            eng::log("%s: row %zu skipped (%s)", table.c_str(), i, error.what());
        }
    }
}

int toInt(const std::string& cell) { return std::atoi(cell.c_str()); }

std::string toText(const std::string& cell) { return std::string(cell.c_str()); }

}  // namespace table_rows

#include "core/data/TableRows.h"

#include <cstdlib>
#include <cstring>
#include <exception>

#include "engine/base/Log.h"

namespace table_rows {

namespace {

// Logs what a row's failed lookup costs; false when the table ends here.
bool rowFailed(const std::string& table, size_t row, const char* message, ShortRows shortRows) {
    if (shortRows == ShortRows::EndTable) {
        eng::log("%s: row %zu: %s; the table ends before it", table.c_str(), row, message);
        return false;
    }
    eng::log("%s: row %zu skipped (%s)", table.c_str(), row, message);
    return true;
}

}  // namespace

void forEachRecord(Csv& csv, const std::string& table, const std::vector<const char*>& columns,
                   const std::function<void(Row&, size_t)>& read, ShortRows shortRows) {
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
            read(csv[static_cast<unsigned>(i)], i);
        } catch (const char* message) {
            if (!rowFailed(table, i, message, shortRows)) return;
        } catch (const std::exception& error) {
            if (!rowFailed(table, i, error.what(), shortRows)) return;
        }
    }
}

namespace {

// atoi and atof read up to a terminating zero, which a cell in its table has not: a short
// cell is copied with one onto the stack, a long one into a string.
template <typename Read>
auto readNumber(std::string_view cell, Read read) {
    char buffer[64];
    if (cell.size() < sizeof buffer) {
        if (!cell.empty()) std::memcpy(buffer, cell.data(), cell.size());
        buffer[cell.size()] = '\0';
        return read(buffer);
    }
    return read(std::string(cell).c_str());
}

}  // namespace

int toInt(std::string_view cell) {
    return readNumber(cell, [](const char* text) { return std::atoi(text); });
}

std::string toText(std::string_view cell) { return std::string(cell.substr(0, cell.find('\0'))); }

void convert(std::string_view cell, int& out) { out = toInt(cell); }
void convert(std::string_view cell, float& out) {
    out = static_cast<float>(readNumber(cell, [](const char* text) { return std::atof(text); }));
}
void convert(std::string_view cell, bool& out) { out = toInt(cell) != 0; }
void convert(std::string_view cell, std::string& out) { out = toText(cell); }

}  // namespace table_rows

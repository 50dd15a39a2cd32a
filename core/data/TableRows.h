// Reading the records of a fixed CSV table: each record type lists its columns once (column
// name -> member) and readTable fills a vector of records. The required columns are checked
// against the header once, and a row too short for them is skipped, each with a log line, so a
// broken asset costs its bad rows rather than the game. Stateless helpers; GL thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/data/Csv.h"

namespace table_rows {

// A cell as a number the way atoi reads it: "12ab" is 12, "" and "ab" are 0.
int toInt(std::string_view cell);
// A cell as text, up to its first NUL byte.
std::string toText(std::string_view cell);

// The conversions of a cell into a member.
void convert(std::string_view cell, int& out);          // toInt
void convert(std::string_view cell, float& out);        // as atof: "" and "ab" are 0
void convert(std::string_view cell, bool& out);         // toInt(cell) != 0
void convert(std::string_view cell, std::string& out);  // toText
// Set once the row reaches the cell; stays empty past a short row's end (ShortRows::KeepDefaults).
template <typename T>
void convert(std::string_view cell, std::optional<T>& out) {
    T value{};
    convert(cell, value);
    out = std::move(value);
}

template <typename Record>
struct Column {
    const char* name;
    std::function<void(Record&, std::string_view)> read;
    // An optional column may be absent from the header; its member then keeps its default.
    bool required = true;
};

template <typename Record>
using Columns = std::vector<Column<Record>>;

template <typename Record, typename Member>
Column<Record> column(const char* name, Member Record::*member) {
    return {name, [member](Record& record, std::string_view cell) { convert(cell, record.*member); }, true};
}

template <typename Record, typename Member>
Column<Record> optionalColumn(const char* name, Member Record::*member) {
    Column<Record> result = column(name, member);
    result.required = false;
    return result;
}

// What a row too short for a column costs.
enum class ShortRows {
    Skip,          // the row, with a log line
    EndTable,      // the row and every later one, with a log line
    KeepDefaults,  // nothing: the cells past its end leave their members at their defaults
};

// Calls `read` for rows 1 … n − 1 in file order. Without one of `columns` in the header no row
// is read; a row whose lookup throws is handled as `shortRows` says. Both are logged with the
// table's name.
void forEachRecord(Csv& csv, const std::string& table, const std::vector<const char*>& columns,
                   const std::function<void(Row&, size_t)>& read, ShortRows shortRows = ShortRows::Skip);

// Asked of each record read, with its row number: false drops it. (Through a struct, so that a
// lambda passed as one does not take part in deducing the record type.)
template <typename Record>
struct RecordCheckOf {
    using type = std::function<bool(Record&, size_t row)>;
};
template <typename Record>
using RecordCheck = typename RecordCheckOf<Record>::type;

// The table's records in file order. `keep` may log and drop a record the columns alone do
// not make invalid.
template <typename Record>
std::vector<Record> readTable(Csv& csv, const std::string& table, const Columns<Record>& columns,
                              ShortRows shortRows = ShortRows::Skip, const RecordCheck<Record>& keep = nullptr) {
    std::vector<Record> records;
    std::vector<const char*> required;
    std::vector<const Column<Record>*> present;  // the columns the header has
    for (const Column<Record>& c : columns) {
        if (c.required) required.push_back(c.name);
        if (c.required || csv.isExistForKey(c.name)) present.push_back(&c);
    }
    forEachRecord(
        csv, table, required,
        [&](Row& row, size_t number) {
            Record record{};
            for (const Column<Record>* c : present) {
                if (shortRows != ShortRows::KeepDefaults) {
                    c->read(record, row.field(c->name));
                    continue;
                }
                try {
                    c->read(record, row.field(c->name));
                } catch (const char*) {
                    // Past the row's end: the member keeps its default.
                }
            }
            if (!keep || keep(record, number)) records.push_back(std::move(record));
        },
        shortRows);
    return records;
}

}  // namespace table_rows

// Reading the records of a fixed CSV table: the columns a reader needs are checked against the
// header once, and a row too short for them is skipped, each with a log line, so a broken
// asset costs its bad rows rather than the game. Stateless helpers; GL thread only.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "core/data/Csv.h"

namespace table_rows {

// Calls `read` for rows 1 … n − 1 in file order. Without one of `columns` in the header no row
// is read; a row whose lookup fails is skipped. Both are logged with the table's name.
void forEachRecord(Csv& csv, const std::string& table, std::initializer_list<const char*> columns,
                   const std::function<void(Row&)>& read);

// A cell as a number the way atoi reads it: "12ab" is 12, "" and "ab" are 0.
int toInt(const std::string& cell);
// A cell as text, up to its first NUL byte.
std::string toText(const std::string& cell);

}  // namespace table_rows

// The game's CSV tables: comma-separated fields, rows ending in CR LF, double-quoted fields with
// doubled quotes, row 0 the header. `Csv` parses a whole text in one pass and owns its rows;
// a `Row` gives a field by column name. Lookups of a missing row or column throw a `const char*`
// message; a syntax error is kept in the table, never thrown.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class Row {
public:
    std::vector<std::string> header;  // the column names: a copy of the table's header
    std::vector<std::string> values;  // this row's fields in text order

    // The value in the first column named `name` (exact, case-sensitive). Throws the
    // const char* "can't return this value (doesn't exist)" when no column has that name or
    // this row is too short to reach it.
    std::string& operator[](const std::string& name);
    const std::string& operator[](const std::string& name) const;
};

class Csv {
public:
    std::vector<Row> rows;            // row 0 is the header row itself
    std::vector<std::string> header;  // row 0's values
    std::string error;                // the syntax error of the last parse; empty when clean
    std::string text;                 // the text given to the last parse

    // Parses `text` from scratch. Rows finished before a syntax error stay; the row being read
    // at the error and the rest of the text are dropped.
    void parse(std::string source);
    // header := row 0's values (empty without rows), then copied into every row.
    void setHeader();

    // Throws the const char* "can't return this row (doesn't exist)" past the last row.
    Row& operator[](unsigned index);
    const Row& operator[](unsigned index) const;

    // Whether a column of that exact name exists; readers ask before an optional column.
    bool isExistForKey(const std::string& name) const;

    // Number of rows, the header row included.
    size_t size() const { return rows.size(); }

    static constexpr const char* kEmptyLineError = "语法错误：有空行";
    static constexpr const char* kEscapeError =
        "语法错误： 转义字符 \" 不能完成转义 或 引号字段结尾引号没有紧贴字段分隔符";
    static constexpr const char* kBareCrError = "语法错误： 行分隔用了回车 \\r。但未使用回车换行 \\r\\n ";
    static constexpr const char* kUnclosedQuoteError = "语法错误： 引号字段未闭合";
};

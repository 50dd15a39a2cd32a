// The game's CSV tables: comma-separated fields, rows ending in CR LF, double-quoted fields with
// doubled quotes, row 0 the header. `Csv` parses a whole text in one pass and owns its rows;
// a `Row` gives a field by column name. Lookups of a missing row or column throw a `const char*`
// message; a syntax error is kept in the table, never thrown.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class Row {
public:
    Row() = default;

    // The value in the first column named `name` (exact, case-sensitive). Throws
    // Row::kNoSuchValue (a const char*) when no column has that name or this row is too short
    // to reach it.
    std::string& operator[](const std::string& name);
    const std::string& operator[](const std::string& name) const;

    const std::vector<std::string>& getHeader() const;
    const std::vector<std::string>& getValues() const { return values_; }
    // Number of fields in this row (need not match the header).
    size_t size() const { return values_.size(); }

    static constexpr const char* kNoSuchValue = "can't return this value (doesn't exist)";

private:
    friend class Csv;
    explicit Row(std::vector<std::string> values) : values_(std::move(values)) {}
    size_t columnOf(const std::string& name) const;

    // Every row of a table shares one immutable copy of its header.
    std::shared_ptr<const std::vector<std::string>> header_;
    std::vector<std::string> values_;
};

class Csv {
public:
    // Parses `text` from scratch: rows, header and error are replaced. Rows finished before a
    // syntax error stay; the row being read at the error and the rest of the text are dropped.
    void parse(std::string text);
    // header := row 0's values (empty without rows), handed to every row.
    void setHeader();

    // Row 0 is the header row. Throws Csv::kNoSuchRow (a const char*) past the last row.
    Row& operator[](unsigned index);
    const Row& operator[](unsigned index) const;

    // Whether a column of that exact name exists; readers ask before an optional column.
    bool isExistForKey(const std::string& name) const;

    // Number of rows, the header row included.
    size_t size() const { return rows_.size(); }
    const std::vector<Row>& getRows() const { return rows_; }
    const std::vector<std::string>& getHeader() const;
    // The syntax error of the last parse; empty when it parsed cleanly.
    const std::string& getError() const { return error_; }
    // The text given to the last parse.
    const std::string& getText() const { return text_; }

    static constexpr const char* kNoSuchRow = "can't return this row (doesn't exist)";
    static constexpr const char* kErrorEmptyLine = "语法错误：有空行";
    static constexpr const char* kErrorBadQuote =
        "语法错误： 转义字符 \" 不能完成转义 或 引号字段结尾引号没有紧贴字段分隔符";
    static constexpr const char* kErrorLoneCr = "语法错误： 行分隔用了回车 \\r。但未使用回车换行 \\r\\n ";
    static constexpr const char* kErrorUnclosedQuote = "语法错误： 引号字段未闭合";

private:
    void run();

    std::vector<Row> rows_;
    std::shared_ptr<const std::vector<std::string>> header_;
    std::string error_;
    std::string text_;
};

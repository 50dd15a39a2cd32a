// The game's CSV tables: comma-separated fields, rows ending in CR LF, double-quoted fields with
// doubled quotes, row 0 the header. `Csv` parses a whole text in one pass and owns its rows;
// a `Row` gives a field by column name. Lookups of a missing row or column throw a `const char*`
// message; a syntax error is kept in the table, never thrown.
//
// The table keeps its text and one list of fields as places in it (quoted fields with doubled
// quotes unescaped into one buffer of their own), and one header with a map from column name to
// index. A field becomes a string of its own only when it is looked up, and stays one for the
// table's life, so a lookup's reference stays valid and what is written through it is kept.
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

class Csv;

// Walks a row's fields by index; each field is looked up (made a string of its own) as it is
// reached, so what is written through it is kept.
template <typename Values, typename Ref>
class RowValueIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string;
    using difference_type = std::ptrdiff_t;
    using pointer = std::remove_reference_t<Ref>*;
    using reference = Ref;

    RowValueIterator(Values* values, size_t index) : values_(values), index_(index) {}
    Ref operator*() const { return (*values_)[index_]; }
    pointer operator->() const { return &(*values_)[index_]; }
    RowValueIterator& operator++() {
        ++index_;
        return *this;
    }
    RowValueIterator operator++(int) {
        RowValueIterator before = *this;
        ++index_;
        return before;
    }
    friend bool operator==(const RowValueIterator& a, const RowValueIterator& b) {
        return a.values_ == b.values_ && a.index_ == b.index_;
    }
    friend bool operator!=(const RowValueIterator& a, const RowValueIterator& b) { return !(a == b); }

private:
    Values* values_;
    size_t index_;
};

// A row's fields in text order, held by its table.
class RowValues {
public:
    using iterator = RowValueIterator<RowValues, std::string&>;
    using const_iterator = RowValueIterator<const RowValues, const std::string&>;

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // The field at `index` (below size()).
    std::string& operator[](size_t index);
    const std::string& operator[](size_t index) const;
    operator std::vector<std::string>() const;
    iterator begin() { return {this, 0}; }
    iterator end() { return {this, count_}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, count_}; }

private:
    friend class Csv;
    friend class Row;
    Csv* table_ = nullptr;
    size_t first_ = 0;  // in the table's list of fields
    size_t count_ = 0;
};

// The column names, as a row sees them: its table's header.
class RowHeader {
public:
    using const_iterator = std::vector<std::string>::const_iterator;
    operator const std::vector<std::string>&() const;
    const_iterator begin() const { return static_cast<const std::vector<std::string>&>(*this).begin(); }
    const_iterator end() const { return static_cast<const std::vector<std::string>&>(*this).end(); }
    friend bool operator==(const RowHeader& header, const std::vector<std::string>& names) {
        return static_cast<const std::vector<std::string>&>(header) == names;
    }

private:
    friend class Csv;
    const std::vector<std::string>* names_ = nullptr;
};

class Row {
public:
    RowHeader header;  // the column names: the table's header
    RowValues values;  // this row's fields in text order

    // The value in the first column named `name` (exact, case-sensitive). Throws the
    // const char* "can't return this value (doesn't exist)" when no column has that name or
    // this row is too short to reach it.
    std::string& operator[](const std::string& name);
    const std::string& operator[](const std::string& name) const;
    // The same value without making a string of it, for readers that only convert it; valid
    // while the table lives and the field is not written through a lookup.
    std::string_view field(const std::string& name) const;
};

class Csv {
public:
    Csv() = default;
    Csv(const Csv& other);
    Csv(Csv&& other) noexcept;
    Csv& operator=(const Csv& other);
    Csv& operator=(Csv&& other) noexcept;
    ~Csv() = default;

    std::vector<Row> rows;            // row 0 is the header row itself
    std::vector<std::string> header;  // row 0's values
    std::string error;                // the syntax error of the last parse; empty when clean
    std::string text;                 // the text given to the last parse; the fields point into it

    // Parses `text` from scratch. Rows finished before a syntax error stay; the row being read
    // at the error and the rest of the text are dropped.
    void parse(std::string source);
    // header := row 0's values (empty without rows), with the map of column names, and every
    // row pointed at it.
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

private:
    friend class Row;
    friend class RowValues;

    // A field's bytes: in `text`, or with kUnescaped set in `length`, in `unescaped_`.
    struct Field {
        Field() = default;
        Field(size_t at, size_t size) : offset(at), length(size) {}
        size_t offset = 0;
        size_t length = 0;
    };
    static constexpr size_t kUnescaped = ~(~size_t(0) >> 1);

    void bindRows();
    // The field as parsed, or as written through a lookup.
    std::string_view view(size_t field) const;
    // The field as a string of its own, made on the first lookup.
    std::string& cell(size_t field) const;
    // The index of the first column named `name` within `row`, or throws.
    size_t columnOf(const RowValues& row, const std::string& name) const;

    std::vector<Field> fields_;
    std::string unescaped_;
    std::unordered_map<std::string, size_t> columns_;  // the first column of each name
    // The fields looked up so far, by field; empty until the first lookup.
    mutable std::vector<std::unique_ptr<std::string>> cells_;
};

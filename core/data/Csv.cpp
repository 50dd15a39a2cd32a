#include "core/data/Csv.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace {
const char* const kNoValue = "can't return this value (doesn't exist)";
const char* const kNoRow = "can't return this row (doesn't exist)";

// First byte in [from, end) that is a comma or a CR, or end. Eight bytes at a time: a byte of
// (word ^ c) is zero where the word holds c, and the lowest high bit of the zero-byte test
// below is always a true one.
inline const char* plainFieldEnd(const char* from, const char* end) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kHighs = 0x8080808080808080ULL;
    while (end - from >= 8) {
        uint64_t word;
        std::memcpy(&word, from, sizeof word);
        const uint64_t comma = word ^ (kOnes * ',');
        const uint64_t cr = word ^ (kOnes * '\r');
        const uint64_t found = (((comma - kOnes) & ~comma) | ((cr - kOnes) & ~cr)) & kHighs;
        if (found) return from + (__builtin_ctzll(found) >> 3);
        from += 8;
    }
#endif
    while (from != end && *from != ',' && *from != '\r') ++from;
    return from;
}
}  // namespace

std::string& RowValues::operator[](size_t index) { return table_->cell(first_ + index); }

const std::string& RowValues::operator[](size_t index) const { return table_->cell(first_ + index); }

RowValues::operator std::vector<std::string>() const {
    std::vector<std::string> values;
    values.reserve(count_);
    for (size_t i = 0; i < count_; ++i) values.emplace_back(table_->view(first_ + i));
    return values;
}

RowHeader::operator const std::vector<std::string>&() const {
    static const std::vector<std::string> kNone;
    return names_ ? *names_ : kNone;
}

std::string& Row::operator[](const std::string& name) {
    if (!values.table_) throw kNoValue;
    return values.table_->cell(values.first_ + values.table_->columnOf(values, name));
}

const std::string& Row::operator[](const std::string& name) const {
    if (!values.table_) throw kNoValue;
    return values.table_->cell(values.first_ + values.table_->columnOf(values, name));
}

std::string_view Row::field(const std::string& name) const {
    if (!values.table_) throw kNoValue;
    return values.table_->view(values.first_ + values.table_->columnOf(values, name));
}

Csv::Csv(const Csv& other)
    : rows(other.rows),
      header(other.header),
      error(other.error),
      text(other.text),
      fields_(other.fields_),
      unescaped_(other.unescaped_),
      columns_(other.columns_) {
    if (!other.cells_.empty()) {
        cells_.resize(other.cells_.size());
        for (size_t i = 0; i < cells_.size(); ++i) {
            if (other.cells_[i]) cells_[i] = std::make_unique<std::string>(*other.cells_[i]);
        }
    }
    bindRows();
}

Csv::Csv(Csv&& other) noexcept
    : rows(std::move(other.rows)),
      header(std::move(other.header)),
      error(std::move(other.error)),
      text(std::move(other.text)),
      fields_(std::move(other.fields_)),
      unescaped_(std::move(other.unescaped_)),
      columns_(std::move(other.columns_)),
      cells_(std::move(other.cells_)) {
    bindRows();
}

Csv& Csv::operator=(const Csv& other) {
    if (this != &other) *this = Csv(other);
    return *this;
}

Csv& Csv::operator=(Csv&& other) noexcept {
    if (this == &other) return *this;
    rows = std::move(other.rows);
    header = std::move(other.header);
    error = std::move(other.error);
    text = std::move(other.text);
    fields_ = std::move(other.fields_);
    unescaped_ = std::move(other.unescaped_);
    columns_ = std::move(other.columns_);
    cells_ = std::move(other.cells_);
    bindRows();
    return *this;
}

// One pass over the text, a field at a time: plain fields and the runs between quotes are
// found by a tight loop or memchr, and a field is kept as its place in the text. Only the
// bytes the dialect gives a meaning (comma, CR, LF, quote) are looked at one by one. Flattened:
// the compiler otherwise keeps adding a field out of line, a third of the parse.
__attribute__((flatten)) void Csv::parse(std::string source) {
    rows.clear();
    fields_.clear();
    unescaped_.clear();
    cells_.clear();
    error.clear();
    text = std::move(source);
    // About a field per 8 bytes and a row per 64 in the game's tables: no regrowing on the way.
    fields_.reserve(text.size() / 8 + 1);
    rows.reserve(text.size() / 64 + 1);

    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin;
    size_t rowFirst = 0;  // the first field of the row being read
    bool rowStart = true;
    auto addField = [&](const char* from, const char* to) {
        fields_.emplace_back(static_cast<size_t>(from - begin), static_cast<size_t>(to - from));
    };
    auto endRow = [&] {
        rows.emplace_back();
        rows.back().values.first_ = rowFirst;
        rows.back().values.count_ = fields_.size() - rowFirst;
        rowFirst = fields_.size();
    };

    while (error.empty()) {
        if (p == end) {
            if (!rowStart) {  // the text ends after a comma: one more, empty, field
                addField(p, p);
                endRow();
            }
            break;
        }
        const char c = *p;
        if (c == '"') {
            ++p;
            const char* const content = p;
            size_t copied = std::string::npos;  // where the unescaped copy starts, once needed
            for (;;) {
                const void* found = std::memchr(p, '"', static_cast<size_t>(end - p));
                if (!found) {
                    error = kUnclosedQuoteError;
                    break;
                }
                const char* quote = static_cast<const char*>(found);
                if (quote + 1 != end && quote[1] == '"') {  // a doubled quote: one quote of the field
                    if (copied == std::string::npos) copied = unescaped_.size();
                    unescaped_.append(p, quote + 1);
                    p = quote + 2;
                    continue;
                }
                if (copied == std::string::npos) {
                    addField(content, quote);
                } else {
                    unescaped_.append(p, quote);
                    fields_.emplace_back(copied, (unescaped_.size() - copied) | kUnescaped);
                }
                p = quote + 1;
                break;
            }
            if (!error.empty()) break;
            if (p == end) {
                endRow();
                break;
            }
            if (*p != ',' && *p != '\r') {
                error = kEscapeError;
                break;
            }
        } else if (rowStart && (c == '\r' || c == '\n')) {
            error = kEmptyLineError;
            break;
        } else if (c == ',' || c == '\r') {
            addField(p, p);
        } else {  // a plain field; after a comma a line feed is an ordinary byte
            const char* stop = plainFieldEnd(p, end);
            addField(p, stop);
            p = stop;
            if (p == end) {
                endRow();
                break;
            }
        }
        // p is at the comma or CR after a field.
        if (*p == ',') {
            ++p;
            rowStart = false;
            continue;
        }
        ++p;
        if (p == end) break;  // a lone CR at the very end: that row is lost, as the format says
        if (*p != '\n') {
            error = kBareCrError;
            break;
        }
        ++p;
        endRow();
        rowStart = true;
    }
    fields_.resize(rowFirst);  // the fields of a row left unfinished
    setHeader();
}

void Csv::setHeader() {
    header.clear();
    columns_.clear();
    if (!rows.empty()) {
        const RowValues& names = rows[0].values;
        header.reserve(names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            header.emplace_back(view(names.first_ + i));
            columns_.emplace(header.back(), i);  // a repeated name keeps its first column
        }
    }
    bindRows();
}

void Csv::bindRows() {
    for (Row& row : rows) {
        row.values.table_ = this;
        row.header.names_ = &header;
    }
}

std::string_view Csv::view(size_t field) const {
    if (!cells_.empty() && cells_[field]) return *cells_[field];
    const Field& f = fields_[field];
    if (f.length & kUnescaped) return std::string_view(unescaped_.data() + f.offset, f.length & ~kUnescaped);
    return std::string_view(text.data() + f.offset, f.length);
}

std::string& Csv::cell(size_t field) const {
    if (cells_.empty()) cells_.resize(fields_.size());
    std::unique_ptr<std::string>& made = cells_[field];
    if (!made) made = std::make_unique<std::string>(view(field));
    return *made;
}

size_t Csv::columnOf(const RowValues& row, const std::string& name) const {
    auto column = columns_.find(name);
    if (column == columns_.end() || column->second >= row.count_) throw kNoValue;
    return column->second;
}

Row& Csv::operator[](unsigned index) {
    if (index >= rows.size()) throw kNoRow;
    return rows[index];
}

const Row& Csv::operator[](unsigned index) const {
    if (index >= rows.size()) throw kNoRow;
    return rows[index];
}

bool Csv::isExistForKey(const std::string& name) const { return columns_.count(name) != 0; }

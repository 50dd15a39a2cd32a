#include "core/data/Csv.h"

#include <cstring>

namespace {
const char* const kNoValue = "can't return this value (doesn't exist)";
const char* const kNoRow = "can't return this row (doesn't exist)";

size_t columnOf(const Row& row, const std::string& name) {
    for (size_t i = 0; i < row.header.size(); ++i) {
        if (row.header[i] == name) {
            if (i < row.values.size()) return i;
            break;
        }
    }
    throw kNoValue;
}

// PlainFieldAtEnd: a plain field ran to the end of the text and has been added already.
enum class State { StartOfField, PlainField, QuotedField, AfterSeparator, QuoteInQuoted, AfterCr, PlainFieldAtEnd };

// First byte in [from, end) that is a comma or a CR, or end.
const char* plainFieldEnd(const char* from, const char* end) {
    while (from != end && *from != ',' && *from != '\r') ++from;
    return from;
}
}  // namespace

std::string& Row::operator[](const std::string& name) { return values[columnOf(*this, name)]; }

const std::string& Row::operator[](const std::string& name) const {
    return values[columnOf(*this, name)];
}

// One pass over the text. Runs of ordinary bytes inside a field are appended in one go; the
// state changes only on the bytes that the dialect gives a meaning.
void Csv::parse(std::string source) {
    rows.clear();
    error.clear();
    text = std::move(source);
    if (text.empty()) {
        setHeader();
        return;
    }
    const char* p = text.data();
    const char* const end = p + text.size();
    State state = State::StartOfField;
    std::string buffer;
    std::vector<std::string> fields;
    size_t width = 0;  // fields of the last row, to size the next one at once

    while (p != end && error.empty()) {
        switch (state) {
            case State::StartOfField:
                if (*p == '\r' || *p == '\n') {
                    error = kEmptyLineError;
                } else if (*p == '"') {
                    state = State::QuotedField;
                    ++p;
                } else if (*p == ',') {
                    fields.emplace_back();
                    state = State::AfterSeparator;
                    ++p;
                } else {
                    state = State::PlainField;
                }
                break;
            case State::PlainField: {
                // A plain field has no escapes, so it is taken whole, straight from the text.
                const char* stop = plainFieldEnd(p, end);
                fields.emplace_back(p, stop);
                p = stop;
                if (p == end) {
                    state = State::PlainFieldAtEnd;
                    break;
                }
                state = *p == ',' ? State::AfterSeparator : State::AfterCr;
                ++p;
                break;
            }
            case State::QuotedField: {
                const void* quote = std::memchr(p, '"', static_cast<size_t>(end - p));
                const char* stop = quote ? static_cast<const char*>(quote) : end;
                buffer.append(p, stop);
                p = stop;
                if (p == end) break;
                state = State::QuoteInQuoted;
                ++p;
                break;
            }
            case State::AfterSeparator:
                if (*p == '\r') {
                    fields.emplace_back();
                    state = State::AfterCr;
                    ++p;
                } else if (*p == '"') {
                    state = State::QuotedField;
                    ++p;
                } else if (*p == ',') {
                    fields.emplace_back();
                    ++p;
                } else {
                    state = State::PlainField;
                }
                break;
            case State::QuoteInQuoted:
                if (*p == '"') {
                    buffer.push_back('"');
                    state = State::QuotedField;
                } else if (*p == ',' || *p == '\r') {
                    fields.push_back(buffer);
                    buffer.clear();
                    state = *p == ',' ? State::AfterSeparator : State::AfterCr;
                } else {
                    error = kEscapeError;
                    break;
                }
                ++p;
                break;
            case State::AfterCr:
                if (*p != '\n') {
                    error = kBareCrError;
                    break;
                }
                width = fields.size();
                rows.emplace_back();
                rows.back().values = std::move(fields);
                fields.clear();
                fields.reserve(width);
                state = State::StartOfField;
                ++p;
                break;
            case State::PlainFieldAtEnd:  // p is at the end: not reached
                break;
        }
    }

    if (error.empty()) {
        switch (state) {
            case State::QuoteInQuoted:
                fields.push_back(std::move(buffer));
                rows.emplace_back();
                rows.back().values = std::move(fields);
                break;
            case State::PlainFieldAtEnd:
                rows.emplace_back();
                rows.back().values = std::move(fields);
                break;
            case State::AfterSeparator:
                fields.emplace_back();
                rows.emplace_back();
                rows.back().values = std::move(fields);
                break;
            case State::QuotedField:
                error = kUnclosedQuoteError;
                break;
            case State::PlainField:  // not reached: a plain field is read whole
            case State::StartOfField:
            case State::AfterCr:  // a lone CR at the very end: that row is lost, as the format says
                break;
        }
    }
    setHeader();
}

void Csv::setHeader() {
    header = rows.empty() ? std::vector<std::string>() : rows[0].values;
    for (auto& row : rows) row.header = header;
}

Row& Csv::operator[](unsigned index) {
    if (index >= rows.size()) throw kNoRow;
    return rows[index];
}

const Row& Csv::operator[](unsigned index) const {
    if (index >= rows.size()) throw kNoRow;
    return rows[index];
}

bool Csv::isExistForKey(const std::string& name) const {
    for (const auto& column : header) {
        if (column == name) return true;
    }
    return false;
}

/*
 * Turns CSV text into rows with a state machine fed one character at a time, then gives each row
 * the first row's values as column names, so that fields can be looked up by name. A row is stored
 * only once its line end or the end of the text is reached. A syntax error is recorded and stops
 * the walk, while asking for a missing row or column throws a plain text pointer, which a handler
 * for std::exception does not catch.
 */
#include "core/Csv.h"

namespace {
const char* const kNoValue = "can't return this value (doesn't exist)";
const char* const kNoRow = "can't return this row (doesn't exist)";

size_t columnOf(const Row& row, const std::string& name) {
    for (size_t i = 0; i < row.header.size(); ++i) {
        if (row.header[i] == name) {
            // A row may be shorter than the header: with columns a, b, c and the row "1,2", column
            // c has index 2 but only two values exist, so the lookup throws.
            if (i < row.values.size()) return i;
            break;
        }
    }
    throw kNoValue;
}

// StartOfField applies only at the start of a row. AfterSeparator is kept apart from it because a
// line end there closes an empty last field, while at the start of a row it is an error.
enum class State { StartOfField, PlainField, QuotedField, AfterSeparator, QuoteInQuoted, AfterCr, Error };
}  // namespace

std::string& Row::operator[](const std::string& name) { return values[columnOf(*this, name)]; }

const std::string& Row::operator[](const std::string& name) const {
    return values[columnOf(*this, name)];
}

void Csv::parse(std::string source) {
    rows.clear();
    error.clear();
    text = std::move(source);
    if (!text.empty()) {
        State state = State::StartOfField;
        std::string buffer;
        std::vector<std::string> fields;
        // Copies the buffer without emptying it, so each path that goes on to another field has to
        // clear it.
        auto addField = [&]() { fields.push_back(buffer); };
        auto storeRow = [&]() {
            Row row;
            row.values = std::move(fields);
            rows.push_back(std::move(row));
            fields.clear();
        };
        auto fail = [&](const char* message) {
            error = message;
            state = State::Error;
        };

        for (char c : text) {
            switch (state) {
                case State::StartOfField:
                    if (c == '\r' || c == '\n') {
                        fail(kEmptyLineError);
                    } else if (c == '"') {
                        state = State::QuotedField;
                    } else if (c == ',') {
                        fields.emplace_back();
                        state = State::AfterSeparator;
                    } else {
                        buffer.push_back(c);
                        state = State::PlainField;
                    }
                    break;
                case State::PlainField:
                    if (c == '\r') {
                        addField();
                        state = State::AfterCr;
                    } else if (c == ',') {
                        addField();
                        buffer.clear();
                        state = State::AfterSeparator;
                    } else {
                        // A line feed without a carriage return lands here as ordinary text, and
                        // so does a quote inside an unquoted field.
                        buffer.push_back(c);
                    }
                    break;
                case State::QuotedField:
                    if (c == '"') {
                        state = State::QuoteInQuoted;
                    } else {
                        buffer.push_back(c);
                    }
                    break;
                case State::AfterSeparator:
                    if (c == '\r') {
                        fields.emplace_back();
                        state = State::AfterCr;
                    } else if (c == '"') {
                        buffer.clear();
                        state = State::QuotedField;
                    } else if (c == ',') {
                        fields.emplace_back();
                    } else {
                        buffer.push_back(c);
                        state = State::PlainField;
                    }
                    break;
                case State::QuoteInQuoted:
                    // Only this next character tells a doubled quote from a closing one: "a""b" in
                    // quotes yields a"b.
                    if (c == '"') {
                        buffer.push_back('"');
                        state = State::QuotedField;
                    } else if (c == ',') {
                        addField();
                        buffer.clear();
                        state = State::AfterSeparator;
                    } else if (c == '\r') {
                        addField();
                        state = State::AfterCr;
                    } else {
                        fail(kEscapeError);
                    }
                    break;
                case State::AfterCr:
                    if (c == '\n') {
                        storeRow();
                        buffer.clear();
                        state = State::StartOfField;
                    } else {
                        fail(kBareCrError);
                    }
                    break;
                case State::Error:
                    break;
            }
            // The break statements above leave only the switch; this one leaves the loop.
            if (state == State::Error) break;  // everything after the first error is ignored
        }

        // A last row without a line end still counts: "a,b" is stored as two fields, and "a," as
        // "a" plus an empty one.
        switch (state) {
            case State::PlainField:
            case State::QuoteInQuoted:
                addField();
                storeRow();
                break;
            case State::AfterSeparator:
                fields.emplace_back();
                storeRow();
                break;
            case State::QuotedField:
                error = kUnclosedQuoteError;
                break;
            default:
                break;
        }
    }
    // Also runs for empty text and after an error, so no header of an earlier parse survives.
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

// True does not promise a value in each row: a short row can still throw for this column.
bool Csv::isExistForKey(const std::string& name) const {
    for (const auto& column : header) {
        if (column == name) return true;
    }
    return false;
}

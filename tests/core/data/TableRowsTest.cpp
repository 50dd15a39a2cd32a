/*
 * Exercises the reading of a parsed CSV into typed records through a list of bindings, each tying
 * a header name to a struct member. The tests share one record type, one binding list and a helper
 * that turns lines into a table, then compare the records returned by readTable and, in most
 * cases, the captured log. Two kinds of damage are kept apart: a missing required column empties
 * the whole table, while a short row costs what the ShortRows argument says.
 */
#include "core/data/TableRows.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace {

using table_rows::column;
using table_rows::optionalColumn;
using table_rows::ShortRows;

// Apart from flag, the defaults differ from what an empty cell gives (0 or ""), so a test can tell
// a cell read as empty from a member that was never written.
struct Sample {
    int count = -1;
    float weight = -1;
    bool flag = false;
    std::string name = "unset";
    // Has no value until its cell is read; an empty cell still sets it, to 0.
    std::optional<int> level;
    std::string note = "unset";  // an optional column
};

// The header must have the first five names; NOTE alone may be absent without emptying the table.
const table_rows::Columns<Sample> kColumns = {
    column("COUNT", &Sample::count),   column("WEIGHT", &Sample::weight), column("FLAG", &Sample::flag),
    column("NAME", &Sample::name),     column("LEVEL", &Sample::level),   optionalColumn("NOTE", &Sample::note),
};

// Joins the lines with CRLF endings and parses them; the first line serves as the header.
Csv table(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    Csv csv;
    csv.parse(text);
    return csv;
}

// Counts lines, not occurrences: the comparison adds 1 for a line that holds the fragment, however
// often, and 0 otherwise.
size_t linesWith(const eng::LogCapture& log, const std::string& fragment) {
    size_t n = 0;
    for (const std::string& line : log.lines()) n += line.find(fragment) != std::string::npos;
    return n;
}

TEST(TableRowsTest, CellsConvertAsTheTablesReadThem) {
    struct Case {
        const char* what;
        std::string row;  // COUNT,WEIGHT,FLAG,NAME,LEVEL
        int count;
        float weight;
        bool flag;
        std::string name;
        int level;
    };
    // In the fourth case the quoted cell keeps its comma and each doubled quote becomes one,
    // giving q,"uoted". FLAG is read as a number, so "yes" is false while "2x" and "-1" are true.
    const Case cases[] = {
        {"plain values", "12,2.5,1,bulb,3", 12, 2.5f, true, "bulb", 3},
        {"empty cells are 0, false and \"\"", ",,,,", 0, 0, false, "", 0},
        {"a number stops at its first non-digit", "12ab,1.5kg,2x,a b,7.9", 12, 1.5f, true, "a b", 7},
        {"unparsable numbers are 0", "ab,x,yes,\"q,\"\"uoted\"\"\",-", 0, 0, false, "q,\"uoted\"", 0},
        {"signs and spaces as atoi and atof read them", "-3, 4.25,0, x ,+8", -3, 4.25f, false, " x ", 8},
        {"any non-zero number is true", "0,0,-1,,0", 0, 0, true, "", 0},
    };
    for (const Case& c : cases) {
        Csv csv = table({"COUNT,WEIGHT,FLAG,NAME,LEVEL", c.row});
        // Starts after the parse, so the check for an empty log below covers readTable alone.
        eng::LogCapture log;
        const std::vector<Sample> rows = table_rows::readTable(csv, "sample.csv", kColumns);
        ASSERT_EQ(rows.size(), 1u) << c.what;
        EXPECT_EQ(rows[0].count, c.count) << c.what;
        EXPECT_FLOAT_EQ(rows[0].weight, c.weight) << c.what;
        EXPECT_EQ(rows[0].flag, c.flag) << c.what;
        EXPECT_EQ(rows[0].name, c.name) << c.what;
        // Wrapping the expected value makes an unset level fail even where 0 is expected.
        EXPECT_EQ(rows[0].level, std::optional<int>(c.level)) << c.what;
        EXPECT_EQ(rows[0].note, "unset") << c.what << ": an optional column the header lacks is not read";
        EXPECT_TRUE(log.lines().empty()) << c.what;
    }
}

TEST(TableRowsTest, TextEndsAtItsFirstNulByte) {
    // An array rather than a pointer, so sizeof counts past the embedded zero byte; the - 1 drops
    // the literal's own terminator. A string built from the bare pointer would end at "ab".
    static const char kText[] = "COUNT,WEIGHT,FLAG,NAME,LEVEL\r\n1,1,1,ab\0cd,1\r\n";
    Csv csv;
    csv.parse(std::string(kText, sizeof kText - 1));
    const std::vector<Sample> rows = table_rows::readTable(csv, "sample.csv", kColumns);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "ab");
}

TEST(TableRowsTest, AMissingColumnIsLoggedOnceAndLeavesTheTableEmpty) {
    // FLAG is the absent column. Two data rows show that the message comes once per table, not
    // once per row.
    Csv csv = table({"COUNT,WEIGHT,NAME,LEVEL,NOTE", "1,1,a,1,x", "2,2,b,2,y"});
    eng::LogCapture log;
    EXPECT_TRUE(table_rows::readTable(csv, "sample.csv", kColumns).empty());
    EXPECT_EQ(linesWith(log, "sample.csv: no column \"FLAG\"; the table is left empty"), 1u);
    EXPECT_EQ(log.lines().size(), 1u);

    // Nothing was parsed into this one, so it lacks even a header. That gives an empty result
    // without a log line, unlike a header that lacks a column.
    Csv empty;
    log.clear();
    EXPECT_TRUE(table_rows::readTable(empty, "sample.csv", kColumns).empty());
    EXPECT_TRUE(log.lines().empty()) << "a missing file is its loader's to report";
}

TEST(TableRowsTest, ShortRowsCostWhatTheReaderAsks) {
    // Row 2 has three of the six cells, so it reaches FLAG and ends before NAME.
    const std::vector<std::string> lines = {"COUNT,WEIGHT,FLAG,NAME,LEVEL,NOTE", "1,1,1,a,1,x", "2,2,1", "3,3,0,c,3,z"};
    struct Case {
        ShortRows shortRows;
        std::vector<int> counts;
        const char* logged;  // nullptr: nothing
    };
    // Skip loses row 2 alone, EndTable loses row 2 and everything after it, and KeepDefaults loses
    // nothing and logs nothing.
    const Case cases[] = {
        {ShortRows::Skip, {1, 3}, "sample.csv: row 2 skipped (can't return this value (doesn't exist))"},
        {ShortRows::EndTable, {1},
         "sample.csv: row 2: can't return this value (doesn't exist); the table ends before it"},
        {ShortRows::KeepDefaults, {1, 2, 3}, nullptr},
    };
    for (const Case& c : cases) {
        Csv csv = table(lines);
        eng::LogCapture log;
        const std::vector<Sample> rows = table_rows::readTable(csv, "sample.csv", kColumns, c.shortRows);
        std::vector<int> counts;
        for (const Sample& row : rows) counts.push_back(row.count);
        // c.logged is null in the KeepDefaults case; a gtest message prints a null pointer as
        // "(null)", so streaming it is allowed.
        EXPECT_EQ(counts, c.counts) << c.logged;
        if (c.logged) {
            EXPECT_EQ(log.lines().size(), 1u) << c.logged;
            EXPECT_TRUE(log.contains(c.logged)) << c.logged;
        } else {
            EXPECT_TRUE(log.lines().empty());
            const Sample& shortRow = rows[1];
            EXPECT_TRUE(shortRow.flag) << "cells the row reaches are read";
            EXPECT_EQ(shortRow.name, "unset") << "cells past its end keep their defaults";
            EXPECT_FALSE(shortRow.level.has_value());
            EXPECT_EQ(shortRow.note, "unset");
            EXPECT_EQ(rows[2].note, "z") << "an optional column the header has is read";
        }
    }
}

TEST(TableRowsTest, ACheckSeesEachRowNumberAndMayDropTheRecord) {
    // Row 2 is short and row 3 has an empty name, so the first is dropped before the check and the
    // second by it.
    Csv csv = table({"COUNT,WEIGHT,FLAG,NAME,LEVEL", "1,0,0,a,0", "2,0", "3,0,0,,0", "4,0,0,d,0"});
    std::vector<size_t> seen;
    eng::LogCapture log;
    const std::vector<Sample> rows =
        table_rows::readTable(csv, "sample.csv", kColumns, ShortRows::Skip, [&](Sample& row, size_t number) {
            seen.push_back(number);
            return !row.name.empty();
        });
    // Numbers count the data rows from 1 without the header, and dropped rows keep theirs: the
    // last row is still 4 although it is the second record kept.
    EXPECT_EQ(seen, (std::vector<size_t>{1, 3, 4})) << "the short row 2 never reaches the check";
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].count, 1);
    EXPECT_EQ(rows[1].count, 4);
    EXPECT_TRUE(log.contains("sample.csv: row 2 skipped"));
}

}  // namespace

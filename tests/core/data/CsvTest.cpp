/*
 * Pins down what the CSV parser accepts and how its table is read. The first half runs a list of
 * texts through parse() and compares rows, error, kept text and header. The second half looks
 * fields up by row and column name, where a failed lookup throws a C string instead of returning a
 * value. Lookups and walks hand out references, so writing through them changes the table, and
 * parsing again with the same object replaces all of it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/data/Csv.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Turns a throw into a comparable string: the message if the lookup threw a C string, or "" if it
// returned. An exception of another type passes through and fails the test.
std::string thrownBy(const std::function<void()>& lookup) {
    try {
        lookup();
    } catch (const char* message) {
        return message;
    }
    return "";
}

// The inputs and results of one parse. The header has no field here because it must equal the
// first row, or be empty when there are no rows.
struct DialectCase {
    const char* name;
    std::string text;
    Rows rows;
    std::string error;
};

void PrintTo(const DialectCase& c, std::ostream* out) { *out << c.name; }

class CsvDialect : public ::testing::TestWithParam<DialectCase> {};

TEST_P(CsvDialect, ParsesRowsAndError) {
    const DialectCase& c = GetParam();
    Csv csv;
    csv.parse(c.text);
    Rows got;
    for (const auto& row : csv.rows) got.push_back(row.values);
    EXPECT_EQ(got, c.rows);
    EXPECT_EQ(csv.error, c.error);
    // The table keeps the whole input, even when parsing stopped at an error partway through.
    EXPECT_EQ(csv.text, c.text);
    EXPECT_EQ(csv.header, c.rows.empty() ? std::vector<std::string>() : c.rows[0]);
}

// One CR LF at the end closes the last row without adding another; a second one is an empty line
// and an error, though the rows already read stay. A closing quote must be followed by a separator
// or the end: after "a"b the parser stops, and the good line "next" is not read either. A comma at
// the end still opens an empty field, so "a," gives two values. A CR followed by another byte is
// an error, but as the last byte it drops the row in silence.
INSTANTIATE_TEST_SUITE_P(
    Texts, CsvDialect,
    ::testing::Values(
        DialectCase{"two_rows", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}, ""},
        DialectCase{"no_final_line_end", "a,b\r\n1,2", {{"a", "b"}, {"1", "2"}}, ""},
        DialectCase{"empty_text", "", {}, ""},
        DialectCase{"empty_line_at_end", "a,b\r\n1,2\r\n\r\n", {{"a", "b"}, {"1", "2"}}, Csv::kEmptyLineError},
        DialectCase{"empty_line_at_start", "\r\na\r\n", {}, Csv::kEmptyLineError},
        DialectCase{"lf_at_start_of_row", "a\r\n\nb\r\n", {{"a"}}, Csv::kEmptyLineError},
        DialectCase{"doubled_quote", "a\r\n\"say \"\"hi\"\"\"\r\n", {{"a"}, {"say \"hi\""}}, ""},
        DialectCase{"quoted_crlf_and_comma", "a,b\r\n\"x\r\ny,z\",2\r\n", {{"a", "b"}, {"x\r\ny,z", "2"}}, ""},
        DialectCase{"trailing_comma", "a,b,\r\n", {{"a", "b", ""}}, ""},
        DialectCase{"leading_comma", ",b\r\n", {{"", "b"}}, ""},
        DialectCase{"trailing_comma_at_end", "a,", {{"a", ""}}, ""},
        DialectCase{"lf_only_lines_are_one_row", "a,b\n1,2\n", {{"a", "b\n1", "2\n"}}, ""},
        DialectCase{"quote_inside_plain_field", "a\"b,c\r\n", {{"a\"b", "c"}}, ""},
        DialectCase{"quoted_after_separator", "a,\"b,c\"\r\n", {{"a", "b,c"}}, ""},
        DialectCase{"byte_after_closing_quote", "h\r\n\"a\"b,c\r\nnext\r\n", {{"h"}}, Csv::kEscapeError},
        DialectCase{"unclosed_quote", "h\r\n\"abc", {{"h"}}, Csv::kUnclosedQuoteError},
        DialectCase{"bare_cr", "a\rb\r\n", {}, Csv::kBareCrError},
        DialectCase{"lone_cr_at_end_loses_row", "a\r\nb\r", {{"a"}}, ""},
        DialectCase{"quoted_then_end", "a,\"b\"", {{"a", "b"}}, ""},
        DialectCase{"short_row", "a,b,c\r\n1\r\n", {{"a", "b", "c"}, {"1"}}, ""}),
    [](const ::testing::TestParamInfo<DialectCase>& testCase) { return testCase.param.name; });

// Compares the messages in full, spaces included, so changing a single byte of a constant fails
// here.
TEST(CsvMessages, AreByteForByte) {
    EXPECT_EQ(std::string(Csv::kEmptyLineError), "\xe8\xaf\xad\xe6\xb3\x95\xe9\x94\x99\xe8\xaf\xaf\xef\xbc\x9a\xe6\x9c\x89\xe7\xa9\xba\xe8\xa1\x8c");
    EXPECT_EQ(std::string(Csv::kUnclosedQuoteError), "语法错误： 引号字段未闭合");
    EXPECT_EQ(std::string(Csv::kEscapeError),
              "语法错误： 转义字符 \" 不能完成转义 或 引号字段结尾引号没有紧贴字段分隔符");
    EXPECT_EQ(std::string(Csv::kBareCrError), "语法错误： 行分隔用了回车 \\r。但未使用回车换行 \\r\\n ");
}

TEST(CsvLookup, ByColumnNameWithThrowsForMissingRowsAndColumns) {
    Csv csv;
    // The header names TID twice, and the last row has one value under four columns. The lookups
    // below depend on both.
    csv.parse("TID,CN,EN,TID\r\nTID_GOLD,金币,Gold,second\r\nTID_X\r\n");
    ASSERT_EQ(csv.rows.size(), 3u);
    EXPECT_EQ(csv[1]["EN"], "Gold");
    EXPECT_EQ(csv[1]["TID"], "TID_GOLD");  // the first column of a repeated name
    EXPECT_EQ(csv[0]["CN"], "CN");         // row 0 is the header row itself
    EXPECT_TRUE(csv.isExistForKey("CN"));
    // Column names are matched with their case.
    EXPECT_FALSE(csv.isExistForKey("cn"));

    // Three rows make 2 the last valid index, so 3 is the first that throws.
    EXPECT_EQ(thrownBy([&] { csv[3]; }), "can't return this row (doesn't exist)");
    EXPECT_EQ(thrownBy([&] { csv[1]["cn"]; }), "can't return this value (doesn't exist)");
    // EN is a known column, but row 2 ends before it. That gives the same message as an unknown
    // name, so a caller can't tell the two apart.
    EXPECT_EQ(thrownBy([&] { csv[2]["EN"]; }), "can't return this value (doesn't exist)");

    csv[1]["EN"] = "Coins";  // lookups are references into the table
    EXPECT_EQ(csv.rows[1].values[2], "Coins");
}

// A row's values and its header walk in a range-for, by reference into the table.
TEST(CsvLookup, RowViewsWalkInARangeFor) {
    Csv csv;
    // The third column name is written with a doubled quote and must come out as quoted", with one
    // quote at its end.
    csv.parse("id,name,\"quoted\"\"\"\r\n1,Gold,\"a,b\"\r\n2\r\n");
    ASSERT_EQ(csv.rows.size(), 3u);
    std::vector<std::string> seen;
    for (std::string& value : csv.rows[1].values) seen.push_back(value);
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "Gold", "a,b"}));

    for (std::string& value : csv.rows[1].values) value += "!";
    EXPECT_EQ(csv[1]["name"], "Gold!") << "written through the walk, kept in the table";

    // The short row walks over its single value; it is not filled up to the width of the header.
    const Row& shortRow = csv.rows[2];
    seen.clear();
    for (const std::string& value : shortRow.values) seen.push_back(value);
    EXPECT_EQ(seen, std::vector<std::string>{"2"});
    EXPECT_EQ(std::distance(csv.rows[2].values.begin(), csv.rows[2].values.end()), 1);

    seen.clear();
    // Even the short row carries the full header, so its names and values can differ in number.
    for (const std::string& name : csv.rows[2].header) seen.push_back(name);
    EXPECT_EQ(seen, (std::vector<std::string>{"id", "name", "quoted\""}));

    // A row that was never parsed has empty ranges, so a loop over it simply does not run.
    const Row empty;
    EXPECT_EQ(empty.values.begin(), empty.values.end());
    EXPECT_EQ(empty.header.begin(), empty.header.end());
}

// The first text fails on an unclosed quote after one good row. The second parse must clear that
// error and the old header, and its rows must carry the new header "b" rather than "a".
TEST(CsvLookup, ParseAgainReplacesEverything) {
    Csv csv;
    csv.parse("a\r\n\"open");
    EXPECT_FALSE(csv.error.empty());
    csv.parse("b\r\n2\r\n");
    EXPECT_EQ(csv.error, "");
    EXPECT_EQ(csv.header, std::vector<std::string>{"b"});
    EXPECT_EQ(csv.rows[1].header, std::vector<std::string>{"b"});
}

}  // namespace

// The parser against rows captured from the table reader the game shipped with: each text,
// the rows it gave and its error, byte for byte, read both through the rows and by column name.
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "core/data/Csv.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// A literal with its zero bytes kept.
template <size_t N>
std::string bytes(const char (&text)[N]) {
    // N counts the literal's closing zero, so N - 1 drops just that one. Building the string from
    // a plain pointer would stop at the first zero inside the text.
    return std::string(text, N - 1);
}

// One text with what parsing must leave behind. When error is set, rows still holds those
// completed before the fault.
struct ParsedCase {
    const char* name;
    std::string text;
    Rows rows;
    std::string error;
};

// Googletest finds this by its name and argument types, and prints the short case name in place of
// the whole struct.
void PrintTo(const ParsedCase& c, std::ostream* out) { *out << c.name; }

class CsvSameRows : public ::testing::TestWithParam<ParsedCase> {};

// Checks the same result by two routes: first the rows as plain vectors along with the error, then
// the fields through the table's lookup by row number and column name.
TEST_P(CsvSameRows, AsTheShippedReaderGaveThem) {
    const ParsedCase& c = GetParam();
    Csv csv;
    csv.parse(c.text);
    Rows got;
    for (const Row& row : csv.rows) got.push_back(row.values);
    EXPECT_EQ(got, c.rows);
    EXPECT_EQ(csv.error, c.error);
    // An assertion rather than an expectation, because the loops below index the table by the
    // expected row count.
    ASSERT_EQ(csv.size(), c.rows.size());
    // A text that fails in its first row leaves no rows, so there is no header to take names from.
    if (c.rows.empty()) return;
    // Every field by its column's name; the first column of a repeated name wins.
    const std::vector<std::string>& header = c.rows[0];
    // Starts at row 0, so the header row is looked up by its own names as well.
    for (size_t r = 0; r < c.rows.size(); ++r) {
        for (size_t column = 0; column < header.size(); ++column) {
            // Finds the leftmost column with this name. The walk needs no bound, since it stops at
            // the column itself at the latest.
            size_t first = 0;
            while (header[first] != header[column]) ++first;
            // A row may be shorter than the header. With the header a,b,c and the row "1", column
            // a gives "1" while b and c must throw. Values beyond the header have no name, so they
            // are covered only by the comparison of whole rows above.
            if (first < c.rows[r].size()) {
                EXPECT_EQ(csv[static_cast<unsigned>(r)][header[column]], c.rows[r][first]) << r << " " << column;
            } else {
                // The lookup throws a plain C string, not an exception class, so the expected type
                // is const char*.
                EXPECT_THROW(csv[static_cast<unsigned>(r)][header[column]], const char*) << r << " " << column;
            }
        }
    }
}

// CR LF ends a row, while a lone LF is ordinary data: "id,name\n1,bulb" stays one row with
// "name\n1" as a field. In a quoted field a doubled quote stands for one, so eight quotes in a row
// are an outer pair around three. A quote inside a plain field is kept as it is. On a fault the
// unfinished row is dropped, and the rows before it stay. A CR as the very last byte also loses
// its row, but leaves the error empty. A lone zero byte after the last CR LF makes a row of its
// own.
INSTANTIATE_TEST_SUITE_P(
    Texts, CsvSameRows,
    ::testing::Values(
        ParsedCase{"crlf_rows", bytes("id,name,count\r\n1,bulb,3\r\n2,lamp,4\r\n"), {{"id", "name", "count"}, {"1", "bulb", "3"}, {"2", "lamp", "4"}}, ""},
        ParsedCase{"lf_rows_are_one_row", bytes("id,name\n1,bulb\n2,lamp"), {{"id", "name\n1", "bulb\n2", "lamp"}}, ""},
        ParsedCase{"mixed_crlf_and_lf", bytes("a,b\r\n1,x\ny\r\n2,z\r\n"), {{"a", "b"}, {"1", "x\ny"}, {"2", "z"}}, ""},
        ParsedCase{"empty_fields_everywhere", bytes(",,\r\n,,\r\n,a,\r\n"), {{"", "", ""}, {"", "", ""}, {"", "a", ""}}, ""},
        ParsedCase{"field_at_end_of_text", bytes("a,b\r\n1,last"), {{"a", "b"}, {"1", "last"}}, ""},
        ParsedCase{"empty_field_at_end_of_text", bytes("a,b\r\n1,"), {{"a", "b"}, {"1", ""}}, ""},
        ParsedCase{"quoted_field_at_end_of_text", bytes("a,b\r\n1,\"q\"\"x\"\"\""), {{"a", "b"}, {"1", "q\"x\""}}, ""},
        ParsedCase{"doubled_quotes", bytes("k,v\r\n\"\"\"\",\"a\"\"b\"\"c\"\r\n\"\",x\r\n"), {{"k", "v"}, {"\"", "a\"b\"c"}, {"", "x"}}, ""},
        ParsedCase{"quoted_separators_and_line_breaks", bytes("k,v\r\n\"a,b\",\"c\r\nd\ne\"\r\n"), {{"k", "v"}, {"a,b", "c\r\nd\ne"}}, ""},
        ParsedCase{"quoted_empty_then_plain", bytes("\"\",\"\",z\r\n"), {{"", "", "z"}}, ""},
        ParsedCase{"many_doubled_quotes_in_a_row", bytes("v\r\n\"\"\"\"\"\"\"\"\r\n"), {{"v"}, {"\"\"\""}}, ""},
        ParsedCase{"quote_inside_plain_field", bytes("a\"b\"c,d\"\r\n"), {{"a\"b\"c", "d\""}}, ""},
        ParsedCase{"cr_inside_quotes_only", bytes("v\r\n\"a\rb\"\r\n"), {{"v"}, {"a\rb"}}, ""},
        ParsedCase{"crlf_then_quoted_then_crlf", bytes("h1,h2\r\n\"x\",\"y\"\r\n\"z\",w\r\n"), {{"h1", "h2"}, {"x", "y"}, {"z", "w"}}, ""},
        ParsedCase{"utf8_fields", bytes("TID,CN\r\nTID_A,\"完成，获得\"\"金币\"\"\"\r\nTID_B,金币\r\n"), {{"TID", "CN"}, {"TID_A", "完成，获得\"金币\""}, {"TID_B", "金币"}}, ""},
        ParsedCase{"short_and_long_rows", bytes("a,b,c\r\n1\r\n1,2,3,4,5\r\n"), {{"a", "b", "c"}, {"1"}, {"1", "2", "3", "4", "5"}}, ""},
        ParsedCase{"spaces_kept", bytes(" a , b \r\n 1 ,\" 2 \"\r\n"), {{" a ", " b "}, {" 1 ", " 2 "}}, ""},
        ParsedCase{"zero_bytes_are_ordinary", bytes("a,b\r\n1,x\0y\r\n\0"), {{"a", "b"}, {"1", bytes("x\0y")}, {bytes("\0")}}, ""},
        ParsedCase{"only_header", bytes("only\r\n"), {{"only"}}, ""},
        ParsedCase{"single_field_no_line_end", bytes("x"), {{"x"}}, ""},
        ParsedCase{"single_comma", bytes(","), {{"", ""}}, ""},
        ParsedCase{"empty_line_in_the_middle", bytes("a\r\n1\r\n\r\n2\r\n"), {{"a"}, {"1"}}, Csv::kEmptyLineError},
        ParsedCase{"lf_after_crlf", bytes("a\r\n\n"), {{"a"}}, Csv::kEmptyLineError},
        ParsedCase{"bare_cr_in_second_row", bytes("a\r\n1\r2\r\n"), {{"a"}}, Csv::kBareCrError},
        ParsedCase{"escape_error_after_rows", bytes("a,b\r\n1,2\r\n\"x\"y,3\r\n4,5\r\n"), {{"a", "b"}, {"1", "2"}}, Csv::kEscapeError},
        ParsedCase{"escape_error_in_header", bytes("\"a\"b\r\n"), {}, Csv::kEscapeError},
        ParsedCase{"unclosed_quote_after_rows", bytes("a\r\n1\r\n\"open,\r\nstill"), {{"a"}, {"1"}}, Csv::kUnclosedQuoteError},
        ParsedCase{"unclosed_after_doubled_quote", bytes("a\r\n\"x\"\""), {{"a"}}, Csv::kUnclosedQuoteError},
        ParsedCase{"cr_after_closing_quote_at_end", bytes("a\r\n\"x\"\r"), {{"a"}}, ""},
        ParsedCase{"comma_then_cr_at_end", bytes("a\r\n1,\r"), {{"a"}}, ""},
        ParsedCase{"lf_after_comma", bytes("a,\nb\r\n"), {{"a", "\nb"}}, ""},
        ParsedCase{"empty_quoted_field_at_end", bytes("a,\"\""), {{"a", ""}}, ""}),
    [](const ::testing::TestParamInfo<ParsedCase>& testCase) { return testCase.param.name; });

}  // namespace

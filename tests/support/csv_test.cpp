// CSV rows: quoting only when needed, CRLF after every row, the lone empty field.
#include "support/csv.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane::support {
namespace {

TEST(AppendCsvRow, QuotingAndLineEnds) {
    struct Case {
        std::vector<std::string> fields;
        std::string row;
    };
    const std::vector<Case> cases = {
        {{"Task", "Name", "Description"}, "Task,Name,Description\r\n"},
        {{"$1,234.50"}, "\"$1,234.50\"\r\n"},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\"\r\n"},
        {{"\""}, "\"\"\"\"\r\n"},
        {{"a\nb", "c\rd", "e\r\nf"}, "\"a\nb\",\"c\rd\",\"e\r\nf\"\r\n"},
        // Spaces, tabs, quotes of other kinds and non-ASCII text need no quotes.
        {{" padded ", "\ttab", "it's", "Zürich – ok"}, " padded ,\ttab,it's,Zürich – ok\r\n"},
        {{"a;b", "=1+2", "#"}, "a;b,=1+2,#\r\n"},
        // One empty field is written as two quotes; more are just their commas.
        {{""}, "\"\"\r\n"},
        {{"", ""}, ",\r\n"},
        {{"", "", ""}, ",,\r\n"},
        {{"x", ""}, "x,\r\n"},
        {{"", "x"}, ",x\r\n"},
    };
    for (const Case& c : cases) {
        std::string out;
        append_csv_row(out, c.fields);
        EXPECT_EQ(out, c.row) << c.row;
    }
}

TEST(AppendCsvRow, AppendsToWhatIsThere) {
    std::string out;
    append_csv_row(out, {"a", "b"});
    append_csv_row(out, {""});
    append_csv_row(out, {"1,5", "2"});
    EXPECT_EQ(out, "a,b\r\n\"\"\r\n\"1,5\",2\r\n");
}

}  // namespace
}  // namespace quorvane::support

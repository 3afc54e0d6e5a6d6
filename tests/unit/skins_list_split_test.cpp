/*
 * Checks SplitList against a table of strings and the items expected from each. One table covers
 * separators (commas, runs of blanks, empty items and trailing commas), and the other covers
 * double-quoted items, doubled quotes and unclosed quotes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skins/ListSplit.h"

namespace {

using Items = std::vector<std::string>;

struct SplitCase {
    std::string text;
    Items items;
};

// Prints the input inside quotes so that leading and trailing blanks show in a failure message.
std::ostream& operator<<(std::ostream& out, const SplitCase& c)
{
    return out << '"' << c.text << '"';
}

class ListSplitTest : public testing::TestWithParam<SplitCase> {};

TEST_P(ListSplitTest, SplitsAsTheFormatSays)
{
    // Compares the whole list, so both the number of items and each item must match, including
    // empty ones.
    EXPECT_EQ(SplitList(GetParam().text), GetParam().items);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Separators, ListSplitTest, testing::Values(
    SplitCase{"0,255,50,0,0", {"0", "255", "50", "0", "0"}},
    SplitCase{"0 255 50 0 0", {"0", "255", "50", "0", "0"}},
    SplitCase{"0 ,  255,\t50 ,0,  0", {"0", "255", "50", "0", "0"}},
    SplitCase{"0\t\t255", {"0", "255"}},
    SplitCase{"  1, 2  ", {"1", "2"}},
    SplitCase{"1\x01" "2", {"1", "2"}},   // every control character is a blank
    SplitCase{"1 , , 2", {"1", "", "2"}},
    SplitCase{"1,,2", {"1", "", "2"}},
    SplitCase{",1", {"", "1"}},
    SplitCase{"1,", {"1", ""}},
    SplitCase{"1 ,", {"1", ""}},
    SplitCase{"1, ", {"1"}},              // the comma is not the last character
    SplitCase{"1,,", {"1", "", ""}},
    SplitCase{",", {"", ""}},
    SplitCase{",,", {"", "", ""}},
    SplitCase{"", {}},
    SplitCase{"   ", {}},
    SplitCase{"-4;7", {"-4;7"}}));
// clang-format on

// clang-format off
INSTANTIATE_TEST_SUITE_P(Quotes, ListSplitTest, testing::Values(
    SplitCase{"\"1, 2\",3", {"1, 2", "3"}},
    SplitCase{"\"a\"\"b\"", {"a\"b"}},
    SplitCase{"\"\"", {""}},
    SplitCase{"\"\",1", {"", "1"}},
    SplitCase{"\"\"\"\"", {"\""}},
    SplitCase{"\"open, to the end", {"open, to the end"}},
    SplitCase{"\"a\"b,c", {"a", "b", "c"}},
    SplitCase{"a\"b\",c", {"a\"b\"", "c"}},  // a quote inside a bare item is text
    SplitCase{" \"x\" , \"y\" ", {"x", "y"}}));
// clang-format on

}  // namespace

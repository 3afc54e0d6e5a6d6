/*
 * Splits a list value in one pass with a shared cursor: blanks are skipped, a quoted item goes to
 * TakeQuoted, and after each item at most one comma is taken along with the blanks around it.
 */
#include "skins/ListSplit.h"

namespace {

bool IsBlank(char c)
{
    // Every byte up to 0x20 counts as blank, control characters included; the unsigned cast keeps
    // bytes of 0x80 and above out of that range.
    return static_cast<unsigned char>(c) <= 0x20;
}

// The quoted item that starts at text[at] (a double quote); at moves past
// its closing quote, or to the end when there is none.
std::string TakeQuoted(std::string_view text, size_t& at)
{
    std::string item;
    ++at;
    while (at < text.size()) {
        if (text[at] != '"') {
            item += text[at++];
        } else if (at + 1 < text.size() && text[at + 1] == '"') {
            item += '"';
            at += 2;
        } else {
            ++at;
            break;
        }
    }
    return item;
}

}  // namespace

std::vector<std::string> SplitList(std::string_view text)
{
    std::vector<std::string> items;
    size_t at = 0;
    const auto skipBlanks = [&] {
        while (at < text.size() && IsBlank(text[at]))
            ++at;
    };

    skipBlanks();
    while (at < text.size()) {
        if (text[at] == '"') {
            items.push_back(TakeQuoted(text, at));
        } else {
            const size_t start = at;
            // An unquoted item stops at a blank or a comma, so "1 2" and "1,2" give the same two
            // items.
            while (at < text.size() && !IsBlank(text[at]) && text[at] != ',')
                ++at;
            items.emplace_back(text.substr(start, at - start));
        }
        skipBlanks();
        if (at < text.size() && text[at] == ',') {
            // Only a trailing comma needs this: for "a,,b" the empty middle item comes from the
            // next pass, where this branch takes zero characters.
            if (at + 1 == text.size())
                items.emplace_back();
            ++at;
            skipBlanks();
        }
    }
    return items;
}

// Splitting of the list values of skin files ("0, 255, 50, -4, 7").
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The items of a list value, in order.
//
// Items are separated by a comma. Blanks (every character up to and
// including the space character) before and after an item are skipped, and
// a run of blanks inside the value separates items as a comma does. Two
// commas in a row give an empty item between them; a comma that is the very
// last character adds an empty item. An item that starts with a double
// quote runs to the matching quote and may hold commas and blanks; a doubled
// quote inside it stands for one quote, and an item whose closing quote is
// missing runs to the end of the value. The empty value, or one of blanks
// only, has no items.
std::vector<std::string> SplitList(std::string_view text);

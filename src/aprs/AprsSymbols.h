#pragma once
// The names of the APRS symbols, German, from the primary (/) and the alternate (\)
// table; an overlay character (a digit or capital) stands for the alternate table.

#include <string_view>

namespace qw {

// The symbol's name (CP850); empty for a code the tables leave unassigned.
std::string_view AprsSymbolName(char table, char code);

}  // namespace qw

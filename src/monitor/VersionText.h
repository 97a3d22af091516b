#pragma once
// What --version prints, the same for both programs: the program's name with the
// project's version, then the monitor's own version line as its banner shows it.

#include <string>
#include <string_view>

namespace qw {

// "quelwick 0.1.0\nQuelwick 25.7.96 970328\n" for the program "quelwick".
std::string VersionText(std::string_view program);

}  // namespace qw

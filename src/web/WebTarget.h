#pragma once
// A request target of the web view, taken apart: the path, percent-decoded and checked,
// and the query's parameters. Request text comes from whoever reaches the server, so a
// path is refused rather than repaired: one that is not absolute, holds a NUL, a
// backslash, a "." or ".." segment, or an escape that is not two hex digits, is no path
// of ours. Bounded: a target longer than kMaxTarget, or with more than kMaxParameters
// parameters, is refused.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qw {

struct WebTarget {
  static constexpr std::size_t kMaxTarget = 2048;
  static constexpr std::size_t kMaxParameters = 32;

  std::string path;  // decoded, starts with "/", no empty, "." or ".." segment but the last may be empty
  std::vector<std::pair<std::string, std::string>> parameters;  // decoded, in order

  // The value of the first parameter of that name, if any.
  std::optional<std::string_view> Parameter(std::string_view name) const;
  // A parameter as a whole number of 0 or more that fits 64 bits; nullopt when it is
  // missing or not such a number.
  std::optional<unsigned long long> Number(std::string_view name) const;
};

// Percent-decodes `text` (and '+' as a blank when `plusIsBlank`, as in a query); nullopt
// for a bad escape or a decoded NUL.
std::optional<std::string> PercentDecode(std::string_view text, bool plusIsBlank);

// Takes a request target ("/path?a=1&b=2") apart; nullopt when it is none of ours.
std::optional<WebTarget> ParseWebTarget(std::string_view target);

}  // namespace qw

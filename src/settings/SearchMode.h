#pragma once
// What the header and data searches (settings SuchHeader and SuchData) do with a frame.
// The settings keep the number, as Moni.Ini stores it.

#include <cstdint>

namespace qw {

enum SearchMode : std::uint8_t {
  kSearchOff = 0,      // every frame is shown
  kSearchInclude = 1,  // only frames where the expression is found ("EINSCHL.")
  kSearchExclude = 2,  // frames where it is found are left out ("AUSSCHL.")
};

// The mode the key switches to next: off, include, exclude, off ...
inline std::uint8_t NextSearchMode(std::uint8_t mode) {
  return mode == kSearchOff ? kSearchInclude : mode == kSearchInclude ? kSearchExclude : kSearchOff;
}

// A search that hides every frame, whatever it holds: the header search including an
// empty expression (never found), the data search excluding one (found in every frame).
inline bool HeaderSearchHidesAll(std::uint8_t mode, bool emptyExpression) {
  return mode == kSearchInclude && emptyExpression;
}
inline bool DataSearchHidesAll(std::uint8_t mode, bool emptyExpression) {
  return mode == kSearchExclude && emptyExpression;
}

}  // namespace qw

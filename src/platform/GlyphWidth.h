#pragma once
// How many columns a terminal gives a character: 1 for most, 2 for the wide ones (CJK
// ideographs, most emoji), 0 for those drawn over the one before or not at all
// (combining marks, joiners, variation selectors), -1 for those a terminal does not
// print (controls, code points not assigned). Taken from the C library's tables for the
// C.UTF-8 locale, whatever the process's own locale is.

namespace qw {

int GlyphWidth(char32_t cp);

}  // namespace qw

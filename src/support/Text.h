#pragma once
// Text helpers over ShortText: HTML escaping, umlaut-aware case changes, trimming,
// fitting to columns, token cutting, 1-based positions and copies, the byte-pattern
// search and the text test.

#include <cstdint>
#include <string_view>

#include "support/ByteView.h"
#include "support/ShortText.h"

namespace qw {

ShortText HtmlEscape(const ShortText& text);
ShortText UpperText(const ShortText& text);
ShortText LowerText(const ShortText& text);
char LowerAsciiChar(char c);
ShortText Trim(const ShortText& text);
void TrimLeftInPlace(ShortText& text);
void TrimRightInPlace(ShortText& text);
ShortText RemoveBlanks(const ShortText& text);
void RemoveBlanksInPlace(ShortText& text);
void StripTrailingControls(ShortText& text);
void AppendChar(ShortText& text, char c);
void AppendText(ShortText& text, const ShortText& more);
ShortText Replicate(int count, char c);
ShortText FitLeft(const ShortText& text, int width);
void PadRightInPlace(ShortText& text, int width);
// Takes the first word (or double-quoted phrase) off `source` into `token`.
void CutToken(ShortText& source, ShortText& token);
bool BytesEqual(const std::uint8_t* a, const std::uint8_t* b, std::uint16_t count);
// 0-based offset of the first occurrence of `pattern` in `buffer`, -1 when none.
std::int32_t FindInBuffer(ByteView buffer, const ShortText& pattern);
// Positions as the header and mail-line readers count them: from 1, 0 meaning "not
// found". The position of the first `pattern` in `text`; 0 when none.
int Pos(const ShortText& text, std::string_view pattern);
// At most `count` bytes from position `from` on: empty for a count of zero or less or a
// start beyond the end; a start below 1 counts as 1.
std::string_view Copy(const ShortText& text, int from, int count = static_cast<int>(ShortText::kCapacity));
// True when a blank or CR occurs among the first min(size, 20) bytes.
bool LooksLikeText(ByteView buffer);
// Decides by what the bytes are: false when NULs and control characters that text does
// not carry (all below 0x20 but BEL, BS, TAB, LF, FF, CR, Ctrl-Z and ESC, and DEL) make up
// more than one byte in sixteen, and for no bytes. Bytes from 0x80 up count as text, UTF-8
// and CP850 alike.
bool LooksLikeTextByContent(ByteView buffer);

}  // namespace qw

#pragma once
// The monitor's key bytes (KeyCodes.h) for what curses reads: its function-key codes
// (KEY_LEFT, KEY_F(1), ...) and typed characters.

#include <string>

namespace qw {

// Appends the key bytes of a curses key code to `out`; nothing for a code that is no
// key of the monitor (a mouse event, a resize).
void AppendCursesKey(int keyCode, std::string& out);
// Appends the key byte of a typed character (its CP850 byte; nothing when it has none).
void AppendTypedChar(char32_t ch, std::string& out);

}  // namespace qw

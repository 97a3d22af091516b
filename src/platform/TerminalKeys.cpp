#include "platform/TerminalKeys.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "platform/KeyCodes.h"

namespace qw {
namespace {

void Extended(std::uint8_t scan, std::string& out) {
  out.push_back(static_cast<char>(key::kExtended));
  out.push_back(static_cast<char>(scan));
}

}  // namespace

void AppendCursesKey(int keyCode, std::string& out) {
  if (keyCode >= KEY_F(1) && keyCode <= KEY_F(12)) {
    Extended(key::FunctionKeyScan(keyCode - KEY_F0), out);
    return;
  }
  switch (keyCode) {
    case KEY_LEFT: Extended(key::kScanLeft, out); break;
    case KEY_RIGHT: Extended(key::kScanRight, out); break;
    case KEY_UP: Extended(key::kScanUp, out); break;
    case KEY_DOWN: Extended(key::kScanDown, out); break;
    case KEY_HOME:
    case KEY_A1: Extended(key::kScanHome, out); break;
    case KEY_END:
    case KEY_C1: Extended(key::kScanEnd, out); break;
    case KEY_PPAGE:
    case KEY_A3: Extended(key::kScanPageUp, out); break;
    case KEY_NPAGE:
    case KEY_C3: Extended(key::kScanPageDown, out); break;
    case KEY_IC: Extended(key::kScanInsert, out); break;
    case KEY_DC: Extended(key::kScanDelete, out); break;
    case KEY_BTAB: Extended(key::kScanShiftTab, out); break;
    case KEY_BACKSPACE: out.push_back(static_cast<char>(key::kBackspace)); break;
    case KEY_ENTER: out.push_back(static_cast<char>(key::kEnter)); break;
    default: break;
  }
}

void AppendTypedChar(char32_t ch, std::string& out) {
  int b = key::TypedCharToKey(ch);
  if (b >= 0) out.push_back(static_cast<char>(b));
}

}  // namespace qw

#include "platform/TerminalKeys.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/KeyCodes.h"

namespace qw {
namespace {

std::string Ext(std::uint8_t scan) { return std::string{'\0', static_cast<char>(scan)}; }

struct CursesCase {
  int code;
  std::string keys;
};

TEST(TerminalKeys, CursesKeyCodes) {
  const CursesCase cases[] = {
      {KEY_LEFT, Ext(0x4B)},   {KEY_RIGHT, Ext(0x4D)}, {KEY_UP, Ext(0x48)},    {KEY_DOWN, Ext(0x50)},
      {KEY_HOME, Ext(0x47)},   {KEY_END, Ext(0x4F)},   {KEY_F(1), Ext(0x3B)},  {KEY_F(2), Ext(0x3C)},
      {KEY_F(3), Ext(0x3D)},   {KEY_F(4), Ext(0x3E)},  {KEY_F(5), Ext(0x3F)},  {KEY_F(10), Ext(0x44)},
      {KEY_F(12), Ext(0x86)},  {KEY_PPAGE, Ext(0x49)}, {KEY_NPAGE, Ext(0x51)}, {KEY_DC, Ext(0x53)},
      {KEY_IC, Ext(0x52)},     {KEY_A1, Ext(0x47)},    {KEY_C1, Ext(0x4F)},    {KEY_BTAB, Ext(0x0F)},
      {KEY_BACKSPACE, "\x08"}, {KEY_ENTER, "\r"},      {KEY_RESIZE, ""},       {KEY_MOUSE, ""},
      {KEY_F(13), ""},
  };
  for (const CursesCase& c : cases) {
    std::string out;
    AppendCursesKey(c.code, out);
    EXPECT_EQ(out, c.keys) << "curses key " << c.code;
  }
}

TEST(TerminalKeys, TypedCharacters) {
  const std::pair<char32_t, std::string> cases[] = {
      {U'a', "a"},       {U'\r', "\r"},  {U'\x1b', "\x1b"}, {U'\x04', "\x04"}, {U'\x08', "\x08"},
      {U'\x7f', "\x08"}, {U'ä', "\x84"}, {U'ß', "\xE1"},    {U'Ü', "\x9A"},    {U'€', ""},
  };
  for (const auto& [ch, keys] : cases) {
    std::string out;
    AppendTypedChar(ch, out);
    EXPECT_EQ(out, keys) << "U+" << std::hex << static_cast<unsigned>(ch);
  }
}

}  // namespace
}  // namespace qw

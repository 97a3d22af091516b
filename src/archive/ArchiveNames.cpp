#include "archive/ArchiveNames.h"

#include <string_view>

#include "support/Numbers.h"
#include "support/Text.h"

namespace qw {
namespace {

bool OnlyBlanksAndDots(const ShortText& name) {
  for (char c : name.View())
    if (c != ' ' && c != '.') return false;
  return true;
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  text = text.substr(text.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i)
    if (LowerAsciiChar(text[i]) != suffix[i]) return false;
  return true;
}

// Spelled like a file the archive keeps in "BBS" itself, as the file layer would see
// it once the blanks are gone (the board index's name) and trailing dots dropped.
bool LooksLikeArchiveFile(const ShortText& name) {
  const ShortText compact = RemoveBlanks(name);
  std::string_view view = compact.View();
  while (!view.empty() && view.back() == '.') view.remove_suffix(1);
  for (std::string_view ext : {".htm", ".txt", ".mon", ".$dt", ".$wr", ".$$$"})
    if (EndsWithNoCase(view, ext)) return true;
  return false;
}

}  // namespace

ShortText BoardDirectoryName(const ShortText& destination) {
  ShortText name = destination;
  for (std::size_t i = 0; i < name.Length(); ++i) {
    const char c = name[i];
    if (c == '\\' || c == '/' || c == ':' || c == '\0') name[i] = 'X';
  }
  if (OnlyBlanksAndDots(name)) return ShortText("X");
  if (LooksLikeArchiveFile(name)) {
    for (std::size_t i = 0; i < name.Length(); ++i)
      if (name[i] == '.') name[i] = 'X';
  }
  return name;
}

ShortText StoredNamePrefix(const ShortText& bid) {
  ShortText prefix = bid.Sub(0, 7);
  for (std::size_t i = 0; i < prefix.Length(); ++i) {
    const char c = prefix[i];
    if (c == '+' || c == '\\' || c == '/' || c == ':' || c == '\0') prefix[i] = 'X';
  }
  return prefix;
}

ShortText StoredFileName(const ShortText& prefix, std::int32_t counter) {
  ShortText name = prefix;
  name += LongToText(counter);
  name += ".Txt";
  return name;
}

}  // namespace qw

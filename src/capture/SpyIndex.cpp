#include "capture/SpyIndex.h"

#include <string_view>

#include "platform/Cp850.h"
#include "platform/File.h"
#include "support/Numbers.h"
#include "support/Text.h"

namespace qw {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kLinkEnd = "</A> <br>";

ShortText RightAligned(const ShortText& text, std::size_t width) {
  ShortText out;
  for (std::size_t n = text.Length(); n < width; ++n) out.Append(' ');
  out += text;
  return out;
}

}  // namespace

ShortText IndexHtmlEscape(const ShortText& text, std::size_t room) {
  ShortText out;
  for (char c : text.View()) {
    ShortText piece;
    if (c == '&')
      piece = "&amp;";
    else if (c == '"')
      piece = "&quot;";
    else
      piece = HtmlEscape(ShortText(std::string_view(&c, 1)));
    if (out.Length() + piece.Length() > room) break;
    out += piece;
  }
  return out;
}

ShortText SpyIndexHtmlLine(const SpyIndexItem& item) {
  ShortText line("ID:");
  line += LongToTextWidth(item.key, 7);
  line += "  <A HREF=";
  for (char c : item.fileName.View()) line.Append(c == '\\' ? '/' : c);
  line += ">";
  const std::size_t used = line.Length() + kLinkEnd.size();
  const std::size_t room = used < ShortText::kCapacity ? ShortText::kCapacity - used : 0;
  ShortText calls = item.callA;
  calls += "«»"_cp;
  calls += item.callB;
  line += IndexHtmlEscape(calls, room);
  line += kLinkEnd;
  return line;
}

ShortText SpyIndexTextLine(const SpyIndexItem& item) {
  ShortText line = RightAligned(item.callA, 12);
  line += RightAligned(item.callB, 12);
  line += item.fileName;
  line += "  ID:";
  line += LongToText(item.key);
  return line;
}

void SpyIndex::WriteSpyIndexLine(const SpyIndexItem& item) {
  if (!settings_.Spy) return;
  const bool html = settings_.IdxHTML;
  const std::string_view name = html ? kSpyIndexHtmlName : kSpyIndexTextName;
  File file(calls_);
  if (file.OpenRead(root_.Path(name)) == kNoError) {
    file.Close();
    if (file.OpenAppend(root_.Path(name)) != kNoError) return;
  } else {
    if (file.Create(root_.Path(name)) != kNoError) return;
    if (html) {
      file.Write(kSpyIndexHtmlHeading);
      file.Write(kLineEnd);
    }
  }
  file.Write(html ? SpyIndexHtmlLine(item).View() : SpyIndexTextLine(item).View());
  file.Write(kLineEnd);
  file.Close();
}

}  // namespace qw

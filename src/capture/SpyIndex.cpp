#include "capture/SpyIndex.h"

#include <string>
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
  const std::string path(root_.Path(html ? kSpyIndexHtmlName : kSpyIndexTextName));
  File file(calls_);
  OsCode code = file.OpenRead(path);
  if (code == kNoError) file.Close();
  // Only a missing index is made anew; one that is there but cannot be read just now
  // keeps its lines.
  if (code != kErrorFileNotFound && code != kErrorPathNotFound) {
    code = file.OpenAppend(path);
  } else if (code = file.Create(path); code == kNoError && html) {
    std::string heading(kSpyIndexHtmlHeading);
    heading.append(kLineEnd);
    // A new index whose heading failed goes again, to be made whole the next time.
    if (code = file.AppendWhole(heading); code != kNoError) {
      file.Close();
      DeleteFile(path, calls_);
    }
  }
  if (code == kNoError) {
    std::string line(html ? SpyIndexHtmlLine(item).View() : SpyIndexTextLine(item).View());
    line.append(kLineEnd);
    code = file.AppendWhole(line);
    const OsCode closed = file.Close();
    if (code == kNoError) code = closed;
  }
  if (code == kNoError) {
    faults_->Recovered(FileKind::SpyIndex);
  } else {
    faults_->Report(FileKind::SpyIndex, path, code);
  }
}

}  // namespace qw

#pragma once
// SpyIndex: the list of every spy file the program has created, one line per file,
// appended to and never rewritten. "SPY_IDX.HTM" with a link per file when IdxHTML is
// on, "SPY_IDX.TXT" otherwise, in the file root (not in the spy directory).
//
// The calls in a line come from the air. In the HTML form every "<", ">", "&" and '"'
// of them becomes an entity (beside the umlauts and the « » that HtmlEscape handles),
// so no received call can become markup, and a line too long for 255 bytes loses whole
// characters of the calls, never a part of an entity or its closing "</A> <br>". The
// link names the file as it lies on the disk: "SPY/272809.TXT", with "/" for the "\"
// of the stored name, in the same case.

#include <cstdint>

#include "capture/FileRoot.h"
#include "platform/Syscalls.h"
#include "settings/Settings.h"
#include "support/ShortText.h"
#include "ui/FileFaultReport.h"

namespace qw {

inline constexpr std::string_view kSpyIndexHtmlName = "SPY_IDX.HTM";
inline constexpr std::string_view kSpyIndexTextName = "SPY_IDX.TXT";
inline constexpr std::string_view kSpyIndexHtmlHeading = "<HTML><head><title>SPY-Index</title></head><BODY><pre>";

// What an index line tells about one spy file.
struct SpyIndexItem {
  std::int32_t key = 0;
  ShortText fileName;  // as stored in the spy entry: "SPY\272809.TXT"
  ShortText callA;
  ShortText callB;
};

// HtmlEscape, and "&" as "&amp;" and '"' as "&quot;" besides. Characters are taken
// whole while the result stays within `room` bytes.
ShortText IndexHtmlEscape(const ShortText& text, std::size_t room = ShortText::kCapacity);
// "ID:" + key right-aligned in 7 + "  <A HREF=" + link + ">" + calls + "</A> <br>".
ShortText SpyIndexHtmlLine(const SpyIndexItem& item);
// callA and callB right-aligned in 12 each, fileName, "  ID:" and the key.
ShortText SpyIndexTextLine(const SpyIndexItem& item);

class SpyIndex {
 public:
  SpyIndex(const Settings& settings, FileRoot& root, Syscalls& calls)
      : settings_(settings), root_(root), calls_(calls) {}

  void SetFaultReport(FileFaultReport& faults) { faults_ = &faults; }

  // Appends the line of a newly created spy file (nothing when Spy is off). The file is
  // created, with its heading in the HTML form, when it is missing (one that is there
  // but cannot be read is appended to, never made anew). A line is written whole or not at all (the index always ends
  // with a whole line); a failure is told to the user, and the spy is still recorded in its own file.
  void WriteSpyIndexLine(const SpyIndexItem& item);

 private:
  const Settings& settings_;
  FileRoot& root_;
  Syscalls& calls_;
  FileFaultReport ownFaults_;
  FileFaultReport* faults_ = &ownFaults_;
};

}  // namespace qw

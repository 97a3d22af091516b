#pragma once
// MailIndex: the three index kinds of the archive, each as an HTML or a text file
// (IdxHTML chooses at every write): the mail index "BBS\MAIL_IDX.HTM" / ".TXT", one
// board index per board directory ("BBS\<board>/INDEX.HTM" / ".TXT") and one date index
// per day ("BBS\<YYYYMMDD>.htm" / ".Txt"). The files are only appended to; a board or
// date index, when it is created, gets its head (HTML) and a line in the mail index.
//
// Write faults: an entry is appended in one write; one that fails is cut off again, so
// an index always ends with a whole line, and the user is told (once) through the fault
// report. A board or date index that was just created but whose head or mail-index line
// could not be written is deleted again, so that the next message makes it whole.
//
// HTML safety: every received text in a link's text is escaped (the umlaut entities,
// & < > and "), and every link target is percent-encoded byte by byte from the name of
// the file as it lies on disk, so that no received byte becomes markup or leaves an
// attribute and every link reaches its file.

#include <cstdint>
#include <string>
#include <string_view>

#include "archive/LocalClock.h"
#include "decode/MessageHeader.h"
#include "platform/File.h"
#include "platform/RootedPath.h"
#include "platform/Syscalls.h"
#include "settings/Settings.h"
#include "support/ShortText.h"
#include "ui/FileFaultReport.h"

namespace qw {

class MailIndex {
 public:
  // root: the directory "BBS" lies in; empty for the current directory.
  MailIndex(const Settings& settings, std::string_view root = {}, Syscalls& calls = SystemCalls(),
            LocalClock clock = NowLocal);

  void SetFaultReport(FileFaultReport& faults) { faults_ = &faults; }

  // Adds a stored message to its board index and to today's date index. boardDir is the
  // directory below "BBS" that holds the file (header.storedName); header.destination
  // is the board name without blanks, which names the board index.
  void AddMessage(const MessageHeader& header, const ShortText& boardDir);
  // The same for the date index of `day`, in the form `html`. With `onlyMissing` (a
  // store a killed run began), an entry or a mail-index line already there is not
  // written again.
  void AddMessage(const MessageHeader& header, const ShortText& boardDir, const LocalTime& day, bool html,
                  bool onlyMissing);
  // Today, by the index's clock.
  LocalTime Today() const { return clock_(); }

  // Appends `line` and CR LF to the mail index of the current form, creating it (with
  // its head in the HTML form) when it does not exist. (An index that exists but cannot
  // be opened is never made anew: that would lose its entries.) False when the line
  // could not be added (told to the user).
  bool AppendMailIndexLine(std::string_view line);

  // One entry line for the message, ended by CR LF. link: the stored file relative to
  // the index (in its on-disk spelling); prefix: put before the board and sender links.
  // 0, or the code of a write that failed (the index is cut back to its last line).
  OsCode WriteIndexEntry(File& indexFile, const MessageHeader& header, std::string_view link, std::string_view prefix,
                         bool html);
  // That entry line, without its line end.
  std::string EntryLine(const MessageHeader& header, std::string_view link, std::string_view prefix, bool html);

  // Received text as HTML text: the umlaut entities and &, <, >, " escaped.
  static std::string EscapeText(std::string_view text);
  // A relative path as a link target: "/" stays, every byte outside A-Z a-z 0-9 - . _ ~
  // becomes %XX, so the target is the file's own bytes.
  static std::string LinkTarget(std::string_view path);
  // A name as the file layer keeps it on disk: trailing blanks and dots dropped.
  static std::string_view DiskName(std::string_view name);

 private:
  std::string Path(std::string_view relative) const { return RootedPath(root_, relative); }
  // Opens an index for appending, creating it with its head when it is not there;
  // `created` tells whether it was made. 0 or the code of the failure (a new index
  // whose head failed is deleted again).
  OsCode OpenIndex(File& file, const std::string& path, std::string_view head, bool& created);
  // Appends a line and CR LF in one write; a failed one is cut off again.
  OsCode AppendLine(File& file, std::string_view line);
  // Adds an entry to a board or date index, making it (and its mail-index line) first
  // when it is missing. False when something failed (told to the user).
  bool AddToIndex(std::string_view relative, std::string_view head, std::string_view mailIndexLine,
                  const MessageHeader& header, std::string_view link, std::string_view prefix, bool html,
                  bool onlyMissing);
  // True when the file `path` holds `line` as a whole line within its last `tail` bytes
  // (0: anywhere).
  bool HoldsLine(const std::string& path, std::string_view line, std::size_t tail);
  // Appends the line to the mail index of the form `html`.
  bool AppendMailIndexLine(std::string_view line, bool html);
  bool Fault(const std::string& path, OsCode code);

  const Settings& settings_;
  std::string root_;
  Syscalls& calls_;
  LocalClock clock_;
  FileFaultReport ownFaults_;
  FileFaultReport* faults_ = &ownFaults_;
  std::string line_;
};

}  // namespace qw

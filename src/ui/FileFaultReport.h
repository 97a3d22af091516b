#pragma once
// FileFaultReport: how the capture and the archive tell the user that a file could not
// be written (a full disk, a read-only directory, an I/O error), so that nothing is lost
// without a word. The line goes into the monitor window, which shows on the screen and
// in line mode:
//
//   Kann BBS\ALL\INDEX.HTM nicht schreiben (Datenträger voll, Fehler 112)
//
// with, where a message could not be stored, where its text was kept. Each kind of file
// is told once: further failures of that kind stay silent until a write of that kind
// succeeds again (Recovered), so a full disk gives a line per kind, not one per frame.
// Receiving goes on in every case.
//
// Threads: called under the monitor lock (the callers' own rule for the console).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/OsCodes.h"
#include "settings/Settings.h"
#include "ui/ConsoleOutput.h"

namespace qw {

enum class FileKind : std::uint8_t {
  Message,      // a stored message and its news file
  MailIndex,    // the mail, board and date indices
  BidStore,     // BBS\BID.MON
  MailCapture,  // the mail-spy's temporary files
  Spy,          // the spy files
  SpyIndex,     // SPY_IDX.HTM / .TXT
  Broadcast,    // broadcast data and state files
  Replay,       // the replay file
  Count
};

class FileFaultReport {
 public:
  FileFaultReport(ConsoleOutput& out, const Settings& settings) : out_(&out), settings_(&settings) {}
  // Tells nobody and only counts (a subsystem's own until the program gives it one).
  FileFaultReport() = default;
  FileFaultReport(const FileFaultReport&) = delete;
  FileFaultReport& operator=(const FileFaultReport&) = delete;

  // `path` could not be written for `code`; `note` (may be empty) is added after a
  // comma: where the text of an unstored message was kept, say.
  void Report(FileKind kind, std::string_view path, OsCode code, std::string_view note = {});
  // A write of this kind went through: its next failure is told again.
  void Recovered(FileKind kind) { told_[static_cast<std::size_t>(kind)] = kNoError; }

  // Lines written so far (tests).
  int LinesWritten() const { return lines_; }

  // The line for a failure.
  static std::string Line(std::string_view path, OsCode code, std::string_view note);

 private:
  ConsoleOutput* out_ = nullptr;
  const Settings* settings_ = nullptr;
  std::array<OsCode, static_cast<std::size_t>(FileKind::Count)> told_{};
  int lines_ = 0;
};

}  // namespace qw

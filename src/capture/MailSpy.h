#pragma once
// MailSpy: the mail-spy capture. It watches the reordered text of every spied
// connection (as the spy table's connection observer), recognises the header line with
// which BBS software announces a message, copies the message's lines into a temporary
// file "$mspy$<n>.$DT" in the file root, gathers its description, and hands it to the
// message store when the announced size has arrived, the next header line comes on the
// same connection, or the spy closes.
//
// Two header forms are recognised (columns 1-based):
//   form 1: "de:" in 18-20, "Byte" in 54-57, board and " @" and distribution before
//           column 18, the sender from 21, the date DD.MM.YY HH:MM from 28, the size
//           ending in 52; then a subject line, "*** Bulletin-ID: <bid> ***", one more
//           header line, and the body.
//   form 2: ">" in 8 (sender padded to 6 and a blank before it), the board from 10, the
//           date from 19, " Lines " or " Zeilen " above 30 and " Bytes " above 40 with
//           the size before it; then header lines ("Subj:" gives the subject) up to the
//           first empty line, and the body.
//
// MailSpy decides recognition and copying; a message that is active when it is
// switched off is still stored when its spy closes.
//
// The temporary file stays open for appending while its message is captured; the lines
// that one frame's bytes (one FeedBytes or FeedLine) complete are written to it in one
// write when the frame is done, so a crash loses at most that frame. It is closed, and
// the close checked like a write, when the message ends, before the store reads it.
//
// Temporary names: the capture remembers which numbers its messages hold, so a new
// message takes the smallest free one with one system call (the file is made with
// O_EXCL; a name taken by some other file is passed over). At the start
// (CleanUpTemporaryFiles) the "$mspy$<n>.$DT" and ".$$$" files that a killed run left
// behind are removed, and so are empty kept texts.
//
// Write faults: a line that cannot be appended (a full disk) damages its message: it is
// not stored (so its bulletin ID stays unknown and a later copy is stored), and, like a
// message the store could not file, its captured text is kept as "$mspy$<n>.TXT",
// which no later run removes or reuses. A message of which nothing went in leaves no
// file: an empty text is removed, and its number is free again. The user is told once,
// with the file and the reason; receiving goes on. A temporary file that cannot be made
// on a full disk loses only that message, the same way. Numbers run to 999,999,999, so
// kept texts never use up the names.
//
// Fatal errors end the program through the exit request, after a line that names the
// file and the reason (41: too many files open while a temporary file is made; 6: the
// temporary file cannot be created, 2 when its path was missing twice; 11: too many
// files open when a line is appended). From then on the capture takes no more data;
// spies closed by the end hooks still hand their messages to the store.
//
// Threads: called by the spy table under the monitor lock. The two counters may be
// read from any thread.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archive/MessageStore.h"
#include "capture/ConnectionObserver.h"
#include "capture/MailSpyState.h"
#include "platform/RootedPath.h"
#include "platform/Syscalls.h"
#include "settings/Settings.h"
#include "support/ByteView.h"
#include "support/ShortText.h"
#include "ui/ExitRequest.h"
#include "ui/FileFaultReport.h"
#include "ui/StatusDisplay.h"

namespace qw {

class MailSpy : public ConnectionObserver {
 public:
  static constexpr std::string_view kReceiver = "Moni";
  static constexpr std::string_view kTempPrefix = "$mspy$";
  static constexpr std::string_view kTempExtension = ".$DT";
  static constexpr std::string_view kNewsExtension = ".$$$";
  static constexpr std::string_view kKeptExtension = ".TXT";
  static constexpr std::size_t kPieceLength = 254;
  static constexpr std::int32_t kForm2HeaderRoom = 500;
  static constexpr int kExitNoFreeName = 41;
  static constexpr int kExitPathMissing = 2;
  static constexpr int kExitCannotCreate = 6;
  static constexpr int kExitCannotAppend = 11;

  using SecondsClock = std::int32_t (*)();

  // root: the directory of the temporary files; empty for the current directory.
  // slotCount: the spy table's size (more slots are made when asked for).
  // now: the capture time of a message (NowSeconds in the program).
  MailSpy(const Settings& settings, MessageStore& store, StatusDisplay& status, ExitRequest& exit,
          std::string_view root = {}, int slotCount = kSpySlotCount, Syscalls& calls = SystemCalls(),
          SecondsClock now = nullptr);
  MailSpy(const MailSpy&) = delete;
  MailSpy& operator=(const MailSpy&) = delete;

  // Where write faults are told (a silent report until set).
  void SetFaultReport(FileFaultReport& faults) { faults_ = &faults; }
  // Start hook: removes the temporary files a killed run left in the file root and
  // notes the numbers that kept texts hold. Returns the number of files removed.
  int CleanUpTemporaryFiles();

  // ConnectionObserver
  void StartConnection(int slot, const ShortText& fromCall, const ShortText& toCall) override;
  void FeedBytes(int slot, ByteView bytes) override;
  void FeedLine(int slot, const ShortText& line) override;
  void FinishCapture(int slot) override;

  // Messages whose header line was recognised and whose temporary file was made.
  std::int32_t MailsDetected() const { return mailsDetected_.load(std::memory_order_relaxed); }
  // Messages the archive accepted.
  std::int32_t MailsStored() const { return mailsStored_.load(std::memory_order_relaxed); }
  // The state of a connection (1-based slot); null when it was never used.
  const MailCaptureState* State(int slot) const;

  // Recognises a header line: fills `candidate` (a fresh state) with the form, its
  // columns, destination, distribution and sender, and answers true. The size is not
  // tested here.
  static bool DetectHeaderLine(const ShortText& line, MailCaptureState& candidate);

 private:
  MailCaptureState* StateAt(int slot);
  void FeedLine(MailCaptureState& state, const ShortText& line);
  void DetectHeader(MailCaptureState& state, const ShortText& line);
  void StartMessage(MailCaptureState& state, MailCaptureState& fresh, const ShortText& line);
  void Finish(MailCaptureState& state);
  bool CreateTempFile(MailCaptureState& fresh);
  void AppendLine(MailCaptureState& state, const ShortText& line);
  // Writes the lines taken so far to the temporary file (opened at the message's first).
  void WriteLines(MailCaptureState& state);
  // Closes the temporary file; a failed close damages the message as a failed append does.
  void CloseTempFile(MailCaptureState& state);
  // A line or the close could not go in: the message is damaged (told once).
  void Damage(MailCaptureState& state, const std::string& path, OsCode code);
  std::string TempPath(const MailCaptureState& state) const;
  // Keeps the captured text of a message that was not stored (`path` and `code`: why).
  void KeepText(MailCaptureState& state, std::string_view path, OsCode code);
  void ReleaseNumber(MailCaptureState& state);
  // True for an ordinary file of 0 bytes.
  bool FileIsEmpty(const std::string& path);
  void Fail(int code, std::string_view path, OsCode reason);
  std::string Path(std::string_view relative) const { return RootedPath(root_, relative); }

  const Settings& settings_;
  MessageStore& store_;
  StatusDisplay& status_;
  ExitRequest& exit_;
  std::string root_;
  Syscalls& calls_;
  SecondsClock now_;
  FileFaultReport ownFaults_;
  FileFaultReport* faults_ = &ownFaults_;
  std::vector<MailCaptureState> states_;
  // Temporary numbers held by captures and by kept texts (index n).
  std::vector<bool> numberTaken_;
  // Every number below it is taken: where the search for a free one begins.
  std::uint32_t searchFrom_ = 1;
  bool halted_ = false;
  std::atomic<std::int32_t> mailsDetected_{0};
  std::atomic<std::int32_t> mailsStored_{0};
};

}  // namespace qw

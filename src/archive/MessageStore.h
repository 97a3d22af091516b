#pragma once
// MessageStore: files one received message (a BBS mail from the mail-spy capture or a
// completed broadcast file) as a news-format text file in the archive tree below "BBS",
// refuses a bulletin whose ID it stored before, remembers a new one in the bulletin-ID
// store, and adds the message to the board and date indices.
//
// Paths: `baseName` and every archive path are relative to the file root (the current
// directory in the program, a temporary directory in tests). The message's temporary
// files are baseName + ".$DT" (the message as received, its body from bodyOffset on),
// ".$WR" (a broadcast reception's saved state; may be absent) and ".$$$" (the news file
// while it is written). StoreMessage deletes them.
//
// Write faults: every write, close and rename is checked. A message is stored whole or
// not at all: its bulletin ID is recorded only once its news file is complete and in
// place, and only a stored message gets index entries. A message that could not be
// stored leaves its ".$DT" (and ".$WR") file where it is, for the caller to keep, and
// StoreMessage tells what failed (LastFault); a failure after the message is in place
// (its bulletin ID, an index) is told to the user through the fault report.
//
// Interrupted stores: the store keeps a journal of the message being filed
// (StoreJournal.h, "BBS\STORE.MON"), written before its news file is moved to its name
// and emptied once its bulletin ID and index entries are written. FinishInterruptedStore,
// a start hook that runs before the temporary files of a killed run are removed, adds
// what a killed run left out (the ID, the index entries), so that no stored message is
// missing from the indices.
//
// Names: a message's name comes from its name series (the first 7 characters of the
// bulletin ID, none for personal mail) and the first free counter (ArchiveNames.h).
// The store remembers per board directory and series the next counter to try and
// which directories exist, so a name costs one rename in the common case. A series met
// for the first time in a run (after a restart, say) takes the first number from 1 on
// whose name the board directory does not hold, as the archive always did, found by
// reading the directory once instead of trying every name that is taken.
//
// Received text never steers a path out of the archive: the board directory is always
// one level below "BBS" (separators become "X", names of only dots and blanks, NUL bytes
// and names of the archive's own files are made harmless), and the stored name is built
// from the bulletin ID the same way.
//
// Threads: no lock of its own; call it under the monitor lock (reader thread for frames,
// main thread in the end hooks).

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "archive/BidStore.h"
#include "archive/LocalClock.h"
#include "archive/MailIndex.h"
#include "archive/StoreJournal.h"
#include "decode/MessageHeader.h"
#include "platform/Clock.h"
#include "platform/RootedPath.h"
#include "platform/Syscalls.h"
#include "settings/Settings.h"
#include "support/ShortText.h"
#include "ui/FileFaultReport.h"
#include "ui/ProgramIdentity.h"
#include "ui/StatusDisplay.h"

namespace qw {

enum class StoreResult : std::uint8_t {
  Stored,    // filed, its temporary files gone
  KnownBid,  // the bulletin ID was known: only the ".$DT" and ".$WR" files were deleted
  Failed,    // not stored (LastFault tells why); ".$DT" and ".$WR" are left as they were
};

// The file and the code of the step that kept a message from being stored.
struct StoreFault {
  std::string path;
  OsCode code = kNoError;
};

class MessageStore {
 public:
  // The mail domain that ends every generated Message-ID: a reserved name (RFC 2606)
  // that can never belong to a real host.
  static constexpr std::string_view kMessageIdDomain = "quelwick.invalid";
  static constexpr std::size_t kCopyBlock = 2048;
  // Name series remembered at most; beyond, the memory starts afresh (names stay right,
  // a series is just tried from 1 again).
  static constexpr std::size_t kMaxSeries = 4096;

  // settings: IdxHTML chooses the index form at each write. status: drawn again after a
  // message was stored. identity: the X-RX-Program line. bids: the bulletin-ID store
  // (its root should be the same). root: the directory that relative paths start from;
  // empty for the current directory.
  MessageStore(const Settings& settings, StatusDisplay& status, const ProgramIdentity& identity, BidStore& bids,
               std::string_view root = {}, Syscalls& calls = SystemCalls(), LocalClock clock = NowLocal);
  MessageStore(const MessageStore&) = delete;
  MessageStore& operator=(const MessageStore&) = delete;

  // Where write faults after a message is in place are told (a silent one until set);
  // the index shares it.
  void SetFaultReport(FileFaultReport& faults);

  // Files the message whose received bytes are in baseName + ".$DT". receiver is put
  // first in the "Path: " line ("Moni" for the mail-spy capture, the sending station's
  // callsign for a broadcast file). Sets header.storedName and header.storeCounter, and
  // removes the blanks from header.destination.
  StoreResult StoreMessage(const ShortText& baseName, const ShortText& receiver, MessageHeader& header);
  // Why the last StoreMessage that answered kFailed failed.
  const StoreFault& LastFault() const { return fault_; }
  // True when a bulletin with this ID was stored before: StoreMessage would answer
  // kKnownBid. A blank ID is never known. No file is touched once the ID store is open.
  bool KnowsBulletin(const ShortText& bid);
  // Start hook: finishes the store a killed run left in the journal (records its
  // bulletin ID, adds its missing index entries, removes its temporary files) and
  // empties the journal. True when a message was finished so.
  bool FinishInterruptedStore();

 private:
  std::string Path(std::string_view relative) const { return RootedPath(root_, relative); }
  bool Fail(std::string_view path, OsCode code);
  bool WriteNewsFile(const std::string& base, const ShortText& receiver, MessageHeader& header);
  // The bulletin ID recorded (told when that fails).
  void RecordBid(const ShortText& bid);
  bool CopyBody(const std::string& dataPath, std::uint16_t bodyOffset, File& news, const std::string& newsPath);
  // Makes the directory unless it is known to exist; false (and the fault) when it
  // cannot be made.
  bool EnsureDirectory(const std::string& relative);
  // Moves the news file to the first free name of the message's series in the board.
  // `base`: the message's base name relative to the file root (its news file is
  // base + ".$$$"). Each name tried is written to the journal first.
  bool MoveToFreeName(std::string_view base, const std::string& boardPath, MessageHeader& header);

  FileFaultReport ownFaults_;
  FileFaultReport* faults_ = &ownFaults_;
  StatusDisplay& status_;
  const ProgramIdentity& identity_;
  BidStore& bids_;
  std::string root_;
  Syscalls& calls_;
  MailIndex index_;
  StoreJournal journal_;
  const Settings& settings_;
  StoreJournalEntry entry_;    // the message being stored, as the journal holds it
  std::int64_t newsSize_ = 0;  // the news file just written
  StoreFault fault_;
  std::unordered_set<std::string> directories_;
  // Board directory + "\\" + series prefix: the next counter to try.
  std::unordered_map<std::string, std::int32_t> nextCounter_;
  // The names a series' board directory held when the series was first met in this
  // run (read once), so that the names taken then are stepped over without a rename.
  std::unordered_map<std::string, std::unordered_set<std::string>> listed_;
  // The first counter from `from` on whose name (series `prefix`) is not in `taken`.
  static std::int32_t FirstUnlistedCounter(const std::unordered_set<std::string>& taken, const ShortText& prefix,
                                           std::int32_t from);
  std::string seriesKey_;
};

}  // namespace qw

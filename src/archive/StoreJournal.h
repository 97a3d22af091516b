#pragma once
// StoreJournal: "BBS\STORE.MON", the record of the one message being filed, so that a
// run killed in the middle of StoreMessage leaves nothing that the next start cannot
// finish. The message store writes the record before it moves a message's news file
// to its name (the record names that name, the news file's size, the message's index
// entries and the day of its date index) and removes the journal once the bulletin ID
// and both index entries are written. A start that finds a record whose message is in
// place (its news file gone, a file of that name and size there) records the bulletin
// ID and adds the index entries that are missing; a record whose news file is still
// there was killed before the move, and the message was not stored.
//
// The journal is one record, written whole over what was there: a little-endian
// binary record (the archive's record files are), its fields each with its length, a
// CRC-16 at its end, so a record cut short or damaged is known and dropped. It costs
// one file written and removed a message; nothing of the archive is read at the start
// but this file (and, when it names a message, the ends of that message's indices).

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "decode/MessageHeader.h"
#include "platform/Clock.h"
#include "platform/OsCodes.h"
#include "platform/Syscalls.h"

namespace qw {

inline constexpr std::string_view kStoreJournalName = "STORE.MON";

struct StoreJournalEntry {
  std::string newsPath;  // the news file before the move, relative to the file root
  std::string target;    // the name it is moved to, relative to the file root
  std::int64_t newsSize = 0;
  ShortText boardDir;  // the directory below "BBS" that holds the message
  LocalTime day;       // the day of its date index
  bool html = true;    // the index form
  // The fields the index entries and the bulletin-ID store use.
  MessageHeader header;
};

class StoreJournal {
 public:
  // path: the journal, relative to the file root (root empty: the current directory).
  StoreJournal(std::string path, Syscalls& calls) : path_(std::move(path)), calls_(calls) {}

  // Writes the record whole, over what the journal held: 0 or the code of the failure.
  OsCode Begin(const StoreJournalEntry& entry);
  // The message is filed (or was not stored): the journal goes.
  void End();
  // The record a killed run left: true with it in `entry`; false when there is none, or
  // it is cut short or damaged.
  bool Read(StoreJournalEntry& entry);

  static std::string Encode(const StoreJournalEntry& entry);
  static bool Decode(std::string_view bytes, StoreJournalEntry& entry);

 private:
  std::string path_;
  Syscalls& calls_;
  bool written_ = false;  // a record may be in the file
};

}  // namespace qw

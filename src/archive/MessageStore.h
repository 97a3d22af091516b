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
// Received text never steers a path out of the archive: the board directory is always
// one level below "BBS" (separators become "X", names of only dots and blanks, NUL bytes
// and names of the archive's own files are made harmless), and the stored name is built
// from the bulletin ID the same way.
//
// Threads: no lock of its own; call it under the monitor lock (reader thread for frames,
// main thread in the end hooks).

#include <string>
#include <string_view>

#include "archive/BidStore.h"
#include "archive/LocalClock.h"
#include "archive/MailIndex.h"
#include "decode/MessageHeader.h"
#include "platform/Clock.h"
#include "platform/Syscalls.h"
#include "settings/Settings.h"
#include "support/ShortText.h"
#include "ui/ProgramIdentity.h"
#include "ui/StatusDisplay.h"

namespace qw {

class MessageStore {
 public:
  // The mail domain that ends every generated Message-ID: a reserved name (RFC 2606)
  // that can never belong to a real host.
  static constexpr std::string_view kMessageIdDomain = "quelwick.invalid";
  static constexpr int kNameTries = 501;
  static constexpr std::size_t kCopyBlock = 2048;

  // settings: IdxHTML chooses the index form at each write. status: drawn again after a
  // message was stored. identity: the X-RX-Program line. bids: the bulletin-ID store
  // (its root should be the same). root: the directory that relative paths start from;
  // empty for the current directory.
  MessageStore(const Settings& settings, StatusDisplay& status, const ProgramIdentity& identity, BidStore& bids,
               std::string_view root = {}, Syscalls& calls = SystemCalls(), LocalClock clock = NowLocal);
  MessageStore(const MessageStore&) = delete;
  MessageStore& operator=(const MessageStore&) = delete;

  // Files the message whose received bytes are in baseName + ".$DT". receiver is put
  // first in the "Path: " line ("Moni" for the mail-spy capture, the sending station's
  // callsign for a broadcast file). Sets header.storedName and header.storeCounter (an
  // empty storedName: no free name was found and the file stayed as ".$$$"), and removes
  // the blanks from header.destination. False when the bulletin ID was known: then only
  // the ".$DT" and ".$WR" files are deleted.
  bool StoreMessage(const ShortText& baseName, const ShortText& receiver, MessageHeader& header);

 private:
  std::string Path(std::string_view relative) const;
  void WriteNewsFile(const ShortText& baseName, const ShortText& receiver, MessageHeader& header);

  StatusDisplay& status_;
  const ProgramIdentity& identity_;
  BidStore& bids_;
  std::string root_;
  Syscalls& calls_;
  MailIndex index_;
};

}  // namespace qw

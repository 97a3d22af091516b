#pragma once
// The archive as the program has it, in the scratch directory: the bulletin-ID store
// and the message store on a quiet console, with a fixed day for the date indices; and
// broadcast frames given the check bytes that let them pass the reception's CRC test.

#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "archive/BidStore.h"
#include "archive/MessageStore.h"
#include "checksum/Crc16.h"
#include "platform/Clock.h"
#include "settings/Settings.h"
#include "ui/ProgramIdentity.h"

namespace qw::fuzz {

inline LocalTime FixedDay() { return LocalTime{2026, 3, 14, 10, 20, 30}; }

struct ArchiveRig {
  explicit ArchiveRig(const ScratchDir& dir)
      : bids(console.out, dir.Path()), store(settings, status, identity, bids, dir.Path(), SystemCalls(), FixedDay) {}
  // The end hook's part: the store is closed.
  ~ArchiveRig() { bids.CloseBidStore(); }

  Console console;
  QuietStatus status;
  Settings settings;
  const ProgramIdentity identity = ProgramIdentity::Make("Quelwick", "25.7.96");
  BidStore bids;
  MessageStore store;
};

// `frame` followed by its check bytes, high byte first, as a broadcast frame carries them.
inline std::vector<std::uint8_t> WithCheckBytes(std::vector<std::uint8_t> frame) {
  const std::uint16_t crc = Crc16(0, ByteView(frame.data(), frame.size()));
  frame.push_back(static_cast<std::uint8_t>(crc >> 8));
  frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
  return frame;
}

}  // namespace qw::fuzz

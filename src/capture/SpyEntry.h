#pragma once
// One entry of the spy table: the station pair, its spy file and, per direction, the
// counters and the eight reordering slots (one per send sequence number).

#include <array>
#include <cstdint>
#include <vector>

#include "support/ByteView.h"
#include "support/ShortText.h"

namespace qw {

// A direction whose lastNs has not been set by a first frame.
inline constexpr std::uint8_t kUnsetNs = 0xFF;
inline constexpr int kSeqSlotCount = 8;

// The frame held for one send sequence number. The crc stays when the slot is emptied,
// so a late repeat of a frame already written is still recognised.
struct SeqSlot {
  std::uint16_t crc = 0;
  std::uint16_t length = 0;        // bytes held; 0 = empty
  std::uint32_t heard = 0;         // when the frame held was stored: its direction's heardCount then
  std::vector<std::uint8_t> data;  // the slot's own copy; its capacity is kept for the next frame

  bool Empty() const { return length == 0; }
  ByteView Bytes() const { return ByteView(data.data(), length); }
  // Takes a copy of `bytes` (at most 65535) with its crc. False, the slot left empty and
  // its crc unchanged, when the memory for the copy cannot be had.
  bool Store(std::uint16_t frameCrc, ByteView bytes);
  // Empties the slot, keeping its crc.
  void Release() {
    length = 0;
    data.clear();
  }
};

struct DirectionState {
  std::uint8_t lastNs = kUnsetNs;
  std::int32_t lost = 0;
  std::int32_t grossBytes = 0;
  std::int32_t grossPackets = 0;
  std::int32_t netBytes = 0;
  std::int32_t netPackets = 0;
  bool written = false;
  // Frames stored so far (wrapping): the order in which the slots were filled.
  std::uint32_t heardCount = 0;
  std::array<SeqSlot, kSeqSlotCount> slots;

  // The slot that holds the frame stored first of those still held, or -1 when every
  // slot is empty.
  int OldestHeldSlot() const;
};

struct SpyEntry {
  // Direction 1 holds the frames sent by callA, direction 0 those sent by callB.
  static constexpr int kFromA = 1;
  static constexpr int kFromB = 0;

  std::int32_t lastUse = 0;
  std::int32_t key = 0;  // 0 = free
  ShortText fileName;
  ShortText callA;
  ShortText callB;
  // The viaList and trailer of the frame that opened the spy: its file's header and
  // opening line, also when the file is begun later (Spy switched on meanwhile).
  ShortText openingVia;
  ShortText openingTrailer;
  // The spy file has its opening block for this opening of the spy.
  bool fileStarted = false;
  std::array<DirectionState, 2> direction;

  bool InUse() const { return key != 0; }
  // The entry follows the station pair of `fromCall` and `toCall`, in either direction.
  bool HoldsPair(const ShortText& fromCall, const ShortText& toCall) const {
    return (fromCall == callA && toCall == callB) || (fromCall == callB && toCall == callA);
  }
  // Every field zero or empty, both lastNs unset; the slots keep their buffers.
  void Clear();
};

// Adds to a 32-bit counter, wrapping past the largest value as a 32-bit register does
// (signed overflow would be undefined; a long flood of frames can reach it).
inline void AddCount(std::int32_t& counter, std::uint32_t amount) {
  counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) + amount);
}

}  // namespace qw

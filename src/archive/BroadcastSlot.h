#pragma once
// BcSlot: the state of one broadcast file reception, and the range list of the bytes
// received so far. The same 345 bytes are the content of the state file B + ".$WR":
//
//   offset   0  pieceOffset  i32   offset of the last piece received
//            4  pieceLength  i32   its length
//            8  fileId       u32   0 = the slot is free
//           12  lastPiece    u8    1 when the last piece had the end-of-file flag
//           13  senderCall   9     length byte + up to 8 characters
//           22  basePath     81    length byte + up to 80 characters ("BBS\0000ABCD")
//          103  rangeCount   u16   0..30
//          105  ranges       30 x (start i32, end i32), first and last offset included
//
// Numbers little-endian; the bytes after a text and after the ranges in use are
// written as zeros and not looked at when read.

#include <array>
#include <cstddef>
#include <cstdint>

#include "support/ByteView.h"
#include "support/ShortText.h"

namespace qw {

struct BcRange {
  std::int32_t start = 0;
  std::int32_t end = 0;
};

struct BcSlot {
  static constexpr std::size_t kRecordSize = 345;
  static constexpr std::size_t kMaxRanges = 30;
  static constexpr std::size_t kSenderCallRoom = 8;
  static constexpr std::size_t kBasePathRoom = 80;
  using Record = std::array<std::uint8_t, kRecordSize>;

  std::int32_t pieceOffset = 0;
  std::int32_t pieceLength = 0;
  std::uint32_t fileId = 0;
  bool lastPiece = false;
  ShortText senderCall;
  ShortText basePath;
  std::uint16_t rangeCount = 0;
  std::array<BcRange, kMaxRanges> ranges{};

  bool Free() const { return fileId == 0; }
  // One range that starts at offset 0: the file may be complete.
  bool WholeFromStart() const { return rangeCount == 1 && ranges[0].start == 0; }

  // Enters the piece [offset, offset + length - 1] into the ascending range list. A
  // piece that touches or overlaps ranges joins them into one; a piece with gaps on
  // both sides takes a new range in its place, but not when 30 are in use. An empty
  // piece changes nothing.
  void EnterPiece(std::int32_t offset, std::int32_t length);
  // Joins range `second` into range `first` (numbers 1..rangeCount) when `first` reaches
  // up to the start of `second` or beyond; the ranges after it move down. False when
  // nothing was joined.
  bool MergeRanges(int first, int second);

  // The slot as its state file holds it.
  Record ToRecord() const;
  // The slot from a state file's bytes; false (and a cleared slot) when fewer than 345
  // bytes are given. Texts longer than their room and a range count above 30 (a damaged
  // file) are cut to what fits.
  static bool FromRecord(ByteView bytes, BcSlot& slot);
};

}  // namespace qw

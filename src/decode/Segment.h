#pragma once
// AX.25 segmentation (PID 0x08): the segment byte decoded into SegmentHeader; shown one
// frame at a time, not reassembled.

#include <cstdint>

#include "decode/DecodeContext.h"
#include "support/ByteView.h"

namespace qw {

struct FrameLayers;

struct SegmentHeader {
  bool present = false;  // the segment byte arrived
  bool first = false;    // a first segment: the PID of the segmented frame follows
  std::uint8_t remaining = 0;
  bool pidThere = false;  // a first segment's PID byte arrived
  std::uint8_t pid = 0;   // the segmented frame's PID
  ByteView rest;          // after the segment byte (a later segment's bytes)
  ByteView inner;         // after a first segment's PID: the start of the segmented frame
};

SegmentHeader DecodeSegment(ByteView data);

// The segment byte, then the segment. A first segment's rest goes back through the
// dispatcher with its PID; `layers` holds that inner frame decoded before (null: decoded
// here).
void ShowSegment(DecodeContext& ctx, const SegmentHeader& segment, const FrameLayers* layers);
void ShowSegment(DecodeContext& ctx, ByteView data);

}  // namespace qw

#pragma once
// FrameLayers: what the protocol decoders made of one frame's information bytes, one
// member per decoded layer (a first AX.25 segment's inner frame included). The display
// prints it and the JSON output writes it, so a frame is decoded once for both.

#include <cstdint>
#include <optional>

#include "aprs/AprsResult.h"
#include "decode/Arp.h"
#include "decode/BroadcastFrame.h"
#include "decode/FlexNet.h"
#include "decode/IpLayers.h"
#include "decode/NetRom.h"
#include "decode/Nodes.h"
#include "decode/Pids.h"
#include "decode/Segment.h"
#include "support/ByteView.h"

namespace qw {

struct FrameLayers {
  std::optional<SegmentHeader> segment;
  // The first segment's inner frame is decoded into these layers too (not when it is a
  // segment again: that one is decoded when shown).
  bool segmentInnerDecoded = false;
  std::optional<IpLayers> ip;
  std::optional<ArpPacket> arp;
  std::optional<NetRomPacket> netrom;
  // A NODES broadcast, on its own or inside a NET/ROM protocol extension.
  std::optional<NodesBroadcast> nodes;
  std::optional<PacsatBroadcast> pacsat;
  std::optional<FlexNetFrame> flexnet;
  // An APRS packet in a UI frame with PID 0xF0 (also one that breaks its format).
  std::optional<AprsResult> aprs;

  // Empty again, for the next frame.
  void Clear() {
    segment.reset();
    segmentInnerDecoded = false;
    ip.reset();
    arp.reset();
    netrom.reset();
    nodes.reset();
    pacsat.reset();
    flexnet.reset();
    aprs.reset();
  }
};

struct AprsFrameInput;  // decode/AprsFrame.h

// Decodes `info` of a frame with `pid` into `layers` (which start empty). `aprs` is
// given for UI frames, whose PID 0xF0 bytes may be APRS. `nodesPossible` is false for a
// frame known to be no UI frame: NODES are broadcast in UI frames, and the 0xFF that
// starts them starts INP3 routing information in an I frame; such a frame is read as a
// NET/ROM packet.
void DecodeLayers(std::uint8_t pid, ByteView info, FrameLayers& layers, const AprsFrameInput* aprs = nullptr,
                  bool nodesPossible = true);

}  // namespace qw

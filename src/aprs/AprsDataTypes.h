#pragma once
// The APRS data type identifiers (APRS 1.01, chapter 5): one table of {identifier,
// type, reader, name} that both the gate (StartsLikeAprs: is this frame APRS at all?)
// and the decoder's dispatch read, so that the two cannot disagree.
//
// A packet is APRS when its first bytes are an identifier of the table, or, as APRS
// 1.01 allows for TNCs that cannot send '!' first, when a '!' within its first 40 bytes
// is followed by a valid position. The rule is the same at the top and for the packet
// inside third-party traffic.

#include <cstddef>
#include <string_view>

#include "aprs/AprsResult.h"
#include "support/ByteView.h"

namespace qw {

class AprsTelemetryStore;

// What a reader needs besides the bytes.
struct AprsReadInput {
  AprsFrameAddresses addresses;
  const AprsTelemetryStore* telemetry = nullptr;
  int depth = 0;  // the third-party nesting of the packet read
};

// Reads `info` (from its identifier on) into `result`.
using AprsReader = void (*)(ByteView info, const AprsReadInput& input, AprsResult& result);

struct AprsDataTypeEntry {
  std::string_view identifier;  // the bytes the information field starts with
  AprsDataType type;
  AprsReader reader;      // null for an identifier APRS reserves that is not decoded
  std::string_view name;  // German, CP850
};

// The entry for the identifier `info` starts with (the longest that matches: "!!"
// before "!", "$ULTW" before "$"); null when it starts with none.
const AprsDataTypeEntry* FindAprsDataType(ByteView info);

// APRS 1.01's late '!': the offset of the first '!' in the first 40 bytes that is
// followed by a valid position; info.size() when there is none.
inline constexpr std::size_t kLatePositionWindow = 40;
std::size_t FindLateAprsPosition(ByteView info);

// Decodes one packet (the frame's, or the one inside third-party traffic) into
// `result`, by the table.
void DecodeAprsPacket(ByteView info, const AprsReadInput& input, AprsResult& result);

}  // namespace qw

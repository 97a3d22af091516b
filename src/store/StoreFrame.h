#pragma once
// StoreFrame: what the store keeps of one received frame (one row of the frames table
// and what it adds to the other tables), made from the frame record, its decoded layers
// and the JSON object the machine-readable output writes for it. The writer keeps a
// batch of these and reuses them, so their strings keep their room from one frame to the
// next.
//
// Times are microseconds since 1970-01-01 UTC. Texts are UTF-8 (received text that is
// not valid UTF-8 taken as CP850, as the JSON output does); raw, info and header are
// the bytes as received.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "decode/FrameLayers.h"
#include "decode/FrameRecord.h"
#include "support/ByteView.h"

namespace qw {

// One receiver's reception of a frame.
struct StoreReception {
  std::string receiver;
  std::int64_t port = 1;
  std::int64_t timeUs = 0;
  bool hasLevel = false;
  double level = 0;  // signal level where the source gives one
};

struct StoreFrame {
  std::int64_t timeUs = 0;
  std::string receiver;  // the first reception's
  std::int64_t port = 1;
  bool remote = false;                      // received by another receiver (over MQTT)
  std::string src, srcCall, dst, dstCall;   // "CALL-SSID" and the call without SSID
  std::string via;                          // "DB0HAM* DB0KI": blank-separated, "*" once repeated
  std::string kind;                         // "I", "UI", "RR" ...; empty when unknown
  std::int64_t ns = -1, nr = -1, pid = -1;  // -1: none
  std::int64_t modulo = 8;
  std::string protocol;  // see ProtocolName; empty for frames without a PID
  std::int64_t length = 0;
  std::string raw;        // the raw frame; empty for text sources
  std::string info;       // the information bytes
  std::string header;     // the monitor header text as received (text sources only)
  std::string malformed;  // why the source left it out; then only raw is set
  std::string decoded;    // the JSON object as the JSON output writes it
  std::vector<StoreReception> receptions;

  // What the frame adds to the other tables.
  bool hasPosition = false;
  double lat = 0, lon = 0;
  bool hasMessage = false;
  std::string addressee, messageText, messageNumber, messageKind;
  // The link's share: connected-mode frames (I, S and the link's U frames).
  bool linkFrame = false;
  bool retransmission = false;
  std::int64_t airtimeMs = 0;  // its share of the channel's time (estimate)
};

// The protocol a frame carries, by PID and what was decoded: "text", "aprs", "netrom",
// "nodes", "ip", "arp", "pacsat", "segment", "flexnet", "other"; empty without a PID.
std::string_view ProtocolName(std::int16_t pid, const FrameLayers& layers);
// The names the query accepts for --protocol, comma-separated, for its help.
std::string_view ProtocolNames();

// Fills `frame` from the record (header fields filled), its layers and its JSON object.
// `receiver` names this monitor (--name); a frame from another receiver keeps that
// one's name. `airtimeMs` is the frame's estimated time on the air.
void FillStoreFrame(const FrameRecord& record, const FrameLayers& layers, std::string_view json,
                    std::string_view receiver, std::int64_t airtimeMs, StoreFrame& frame);
// A frame that the source received malformed.
void FillMalformedStoreFrame(ReceptionTime received, std::string_view reason, ByteView raw, std::string_view json,
                             std::string_view receiver, StoreFrame& frame);

// Times in the store: microseconds since 1970 UTC (a capture's own time stamps keep
// their precision).
std::int64_t ToMicros(ReceptionTime time);
ReceptionTime FromMicros(std::int64_t us);
inline constexpr std::int64_t kMicrosPerMinute = 60'000'000;
inline constexpr std::int64_t kMicrosPerHour = 3'600'000'000;
inline constexpr std::int64_t kMicrosPerDay = 86'400'000'000;

// Received bytes as UTF-8: valid UTF-8 as it is, otherwise every byte as its CP850
// character.
void AppendReceivedText(std::string& out, std::string_view bytes);

}  // namespace qw

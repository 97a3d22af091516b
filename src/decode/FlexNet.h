#pragma once
// FlexNet (PID 0xCE): the frames FlexNet nodes exchange on their links, decoded into
// FlexNetFrame for the JSON output and the network model. The screen shows them as
// text, as before. Every frame starts with an ASCII digit that names its type:
//
//   '0' MAXSSID FLAGS... CR        link set-up: the highest SSID the sender announces
//   '1' DECIMAL CR                 link time: the sender's figure for the link
//   '2' SPACE... [CR]              keep-alive (a '2' and some hundred blanks)
//   '3' '+' CR  /  '3' '-' CR      asks for the whole routing table / ends a batch
//   '3' RECORD... ['-'] CR         routing records: CALL (6, blank-padded) SSID-LOW
//                                  SSID-HIGH ['?'] COST ' ', a '-' before the CR
//                                  withdraws every record of the frame
//   '4' DECIMAL [CHAR] CR          the routing table's sequence number
//   '6' / '7' HOP QSO(5) CALLS     path request and its reply: the hop byte (0x20 + a
//                                  counter), a right-aligned number naming the query
//                                  (bit 0x40 of its first byte a trace mark), the calls
//                                  of the path, blank-separated
//
// SSIDs are sent as 0x30 + SSID ('0' to '?'), costs in units of 100 ms (60000 is
// unreachable). Reads only the bytes it is given.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/ByteView.h"

namespace qw {

struct FlexNetRoute {
  std::array<char, 6> call{};  // blank-padded, as sent
  std::uint8_t ssidLow = 0;
  std::uint8_t ssidHigh = 0;
  std::uint32_t cost = 0;  // 100 ms units; kFlexNetUnreachable when withdrawn
  bool indirect = false;   // the '?' before the cost

  std::string_view Call() const {
    std::string_view text(call.data(), call.size());
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
  }
};

inline constexpr std::uint32_t kFlexNetUnreachable = 60000;

struct FlexNetFrame {
  enum class Kind : std::uint8_t {
    LinkSetup,     // '0'
    LinkTime,      // '1'
    KeepAlive,     // '2'
    TableRequest,  // "3+"
    BatchEnd,      // "3-"
    Routes,        // '3' with records
    Sequence,      // '4'
    PathRequest,   // '6'
    PathReply,     // '7'
    Unknown,       // another first byte
  };
  // Routing records: a frame's 500 bytes hold at most 50 of ten bytes.
  static constexpr std::size_t kMaxRoutes = 50;
  // Calls of a path: at most ten a path (the two ends and eight digipeaters) are used;
  // more are counted, not kept.
  static constexpr std::size_t kMaxPathCalls = 16;

  ByteView bytes;
  Kind kind = Kind::Unknown;
  // Every field of the frame's type was there and well-formed, up to its end.
  bool complete = false;
  std::uint8_t maxSsid = 0;  // link set-up
  std::uint32_t value = 0;   // link time, sequence number
  bool endsWithCr = false;   // keep-alive: a CR at the end (PC/FlexNet; (X)Net sends none)
  std::array<FlexNetRoute, kMaxRoutes> routes{};
  std::size_t routeCount = 0;
  bool withdrawn = false;  // routing records: the '-' before the CR
  std::uint8_t hop = 0;    // path: the hop byte less 0x20
  std::uint32_t query = 0;
  bool trace = false;
  std::array<ByteView, kMaxPathCalls> path{};
  std::size_t pathCount = 0;

  // The type's name in the JSON output.
  std::string_view KindName() const;
};

FlexNetFrame DecodeFlexNet(ByteView info);

}  // namespace qw

#pragma once
// The AX.25 protocol identifiers (PIDs) the monitor knows, in one place: the dispatch
// table, the header line, the pipeline, the replay file, the demo scene and the tests
// all name a PID by these constants.

#include <cstdint>

namespace qw {

inline constexpr std::uint8_t kPidX25 = 0x01;              // ISO 8208 / CCITT X.25 PLP
inline constexpr std::uint8_t kPidCompressedTcp = 0x06;    // Van Jacobson compressed TCP/IP
inline constexpr std::uint8_t kPidUncompressedTcp = 0x07;  // Van Jacobson uncompressed TCP/IP
inline constexpr std::uint8_t kPidSegment = 0x08;          // segmentation fragment
inline constexpr std::uint8_t kPidBroadcast = 0xBB;        // PACSAT file broadcast
inline constexpr std::uint8_t kPidDirectory = 0xBD;        // PACSAT directory broadcast
inline constexpr std::uint8_t kPidTexnet = 0xC3;           // TEXNET datagram protocol
inline constexpr std::uint8_t kPidLqp = 0xC4;              // link quality protocol
inline constexpr std::uint8_t kPidAppleTalk = 0xCA;
inline constexpr std::uint8_t kPidAppleTalkArp = 0xCB;
inline constexpr std::uint8_t kPidIp = 0xCC;   // ARPA Internet Protocol
inline constexpr std::uint8_t kPidArp = 0xCD;  // ARPA Address Resolution
inline constexpr std::uint8_t kPidFlexNet = 0xCE;
inline constexpr std::uint8_t kPidNetRom = 0xCF;
inline constexpr std::uint8_t kPidText = 0xF0;    // no layer 3: text, APRS
inline constexpr std::uint8_t kPidEscape = 0xFF;  // the next byte continues the PID

}  // namespace qw

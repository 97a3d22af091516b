#pragma once
// NET/ROM (PID 0xCF): a NODES routing broadcast (Nodes.h), or a network-layer packet
// between two nodes decoded into NetRomPacket and shown as one header line (origin,
// destination, opcode, flags, time to live and the fields of the opcode) followed by its
// payload.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "decode/DecodeContext.h"
#include "decode/NetRomAddress.h"
#include "support/ByteView.h"

namespace qw {

struct FrameLayers;

inline constexpr std::uint8_t kNetRomNodesSignature = 0xFF;

enum class NetRomOpcode : std::uint8_t {
  ProtocolExtension = 0,
  ConnectRequest = 1,
  ConnectAck = 2,
  DisconnectRequest = 3,
  DisconnectAck = 4,
  Information = 5,
  InformationAck = 6,
};

struct NetRomPacket {
  static constexpr std::size_t kHeaderLength = 20;

  ByteView bytes;  // the packet as received (at least the 20 header bytes)
  NetRomCall origin;
  NetRomCall destination;
  std::uint8_t ttl = 0;
  std::uint8_t circuitIndex = 0;
  std::uint8_t circuitId = 0;
  std::uint8_t txSequence = 0;  // N(S); a connect acknowledge's own circuit index
  std::uint8_t rxSequence = 0;  // N(R); a connect acknowledge's own circuit id
  std::uint8_t opcodeByte = 0;  // the opcode in the low four bits, the flags above
  // Connect request and acknowledge, when they arrived:
  std::optional<std::uint8_t> window;
  std::optional<NetRomCall> user;      // connect request: the user
  std::optional<NetRomCall> userNode;  // connect request: the user's node
  // A connect request from BPQ: the two bytes after the calls, the circuit's timeout in
  // seconds (little-endian).
  std::optional<std::uint16_t> bpqTimeout;

  std::uint8_t Opcode() const { return opcodeByte & 0x0F; }
  bool Is(NetRomOpcode opcode) const { return Opcode() == static_cast<std::uint8_t>(opcode); }
  bool Choke() const { return (opcodeByte & 0x80) != 0; }
  bool Nak() const { return (opcodeByte & 0x40) != 0; }
  bool More() const { return (opcodeByte & 0x20) != 0; }
  // The opcode's name as the header line writes it, empty for one NET/ROM does not define.
  std::string_view OpcodeName() const;
  // A protocol extension: the family of the inner protocol, and whether it is NODES.
  std::uint8_t Family() const { return circuitIndex & 0x3F; }
  bool CarriesNodes() const { return Is(NetRomOpcode::ProtocolExtension) && Family() == 0x10; }
  // A protocol extension carrying an IP datagram (family 0x0C), which starts right after
  // the transport header.
  bool CarriesIp() const { return Is(NetRomOpcode::ProtocolExtension) && Family() == 0x0C; }
  ByteView IpDatagramBytes() const { return bytes.Sub(kHeaderLength); }
  // An information packet to L3RTT: a link time measurement.
  bool RoundTrip() const;
  // The bytes behind the fields the header line shows.
  ByteView Payload() const;
  // Opcodes whose packets end with the transport header (bytes behind are no text).
  bool EndsWithTheHeader() const;
  // A protocol extension's inner bytes: after byte 20 (NODES after byte 21).
  ByteView ExtensionPayload() const { return bytes.Sub(CarriesNodes() ? 22 : 21); }
};

// A NODES broadcast starts with the signature byte 0xFF.
inline bool IsNodesBroadcast(ByteView data) { return !data.empty() && data[0] == kNetRomNodesSignature; }

// The packet, or nothing when fewer than the 20 header bytes arrived.
std::optional<NetRomPacket> DecodeNetRom(ByteView data);

// Writes the packet; the caller has ended the AX.25 header line before and ends the
// last line after. `layers` holds the NODES table of a protocol extension decoded
// before (null: decoded here). Fields of a connect request or acknowledge beyond the
// received bytes are shown as the missing-field mark; bytes behind the header of a
// packet that carries no payload (connect, disconnect, information acknowledge) are
// shown as a dump.
void ShowNetRom(DecodeContext& ctx, const NetRomPacket& packet, const FrameLayers* layers);
// Decodes and shows a NODES broadcast or a packet; fewer than 20 bytes that are not a
// NODES broadcast show nothing.
void ShowNetRom(DecodeContext& ctx, ByteView data);

}  // namespace qw

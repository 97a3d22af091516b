#include "decode/NetRom.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "decode/Dispatch.h"
#include "decode/Display.h"
#include "decode/NetRomAddress.h"
#include "decode/Nodes.h"
#include "platform/Cp850.h"
#include "support/Numbers.h"

namespace qw {
namespace {

constexpr std::uint8_t kNodesSignature = 0xFF;

// Offsets of the network and transport header.
constexpr std::size_t kOrigin = 0;
constexpr std::size_t kDestination = 7;
constexpr std::size_t kTimeToLive = 14;
constexpr std::size_t kCircuitIndex = 15;
constexpr std::size_t kCircuitId = 16;
constexpr std::size_t kTxSequence = 17;
constexpr std::size_t kRxSequence = 18;
constexpr std::size_t kOpcode = 19;
constexpr std::size_t kHeaderLength = 20;
// Connect request and acknowledge.
constexpr std::size_t kWindow = 20;
constexpr std::size_t kUser = 21;
constexpr std::size_t kUserNode = 28;
constexpr std::size_t kConnectRequestLength = 35;
constexpr std::size_t kConnectAckLength = 21;
// A connect acknowledge carries the acknowledging node's circuit where other packets
// carry the sequence numbers.
constexpr std::size_t kMyCircuitIndex = 17;
constexpr std::size_t kMyCircuitId = 18;
// Protocol extension.
constexpr std::size_t kExtensionPayload = 21;
constexpr std::size_t kExtensionNodes = 22;
constexpr std::uint8_t kFamilyMask = 0x3F;
constexpr std::uint8_t kFamilyNodes = 0x10;

enum Opcode : std::uint8_t {
  kProtocolExtension = 0,
  kConnectRequest = 1,
  kConnectAck = 2,
  kDisconnectRequest = 3,
  kDisconnectAck = 4,
  kInformation = 5,
  kInformationAck = 6,
};
constexpr std::uint8_t kOpcodeMask = 0x0F;

constexpr std::array<std::string_view, 7> kOpcodeNames = {
    "extPID", "ConReq", "ConAck", "DisReq", "DisAck", "Info", "InfAck",
};

struct FlagName {
  std::uint8_t bit;
  std::string_view name;
};
constexpr std::array<FlagName, 3> kFlagNames = {{
    {0x80, " [Choke]"},
    {0x40, " [NAK]"},
    {0x20, " [More]"},
}};

// The destination of link time measurements: L3RTT with SSID 0.
constexpr std::string_view kRoundTripCall = "L3RTT ";

ShortText OpcodeName(std::uint8_t opcodeByte) {
  const std::uint8_t opcode = opcodeByte & kOpcodeMask;
  if (opcode < kOpcodeNames.size()) return kOpcodeNames[opcode];
  ShortText name("¿ OPCode: "_cp);
  name += WordToText(opcodeByte);
  return name;
}

// The address at `offset`, or the missing-field mark when the packet ends before it.
ShortText AddressAt(ByteView data, std::size_t offset) {
  if (!data.Has(offset, kNetRomAddressLength)) return kNetRomMissing;
  return AddressCallsign(data.Sub(offset, kNetRomAddressLength));
}

ShortText NumberAt(ByteView data, std::size_t offset) {
  if (!data.Has(offset)) return kNetRomMissing;
  return WordToText(data[offset]);
}

ShortText HeaderLine(ByteView data) {
  const std::uint8_t opcodeByte = data[kOpcode];
  const std::uint8_t opcode = opcodeByte & kOpcodeMask;

  ShortText line("░░Net/ROM░"_cp);
  line += AddressAt(data, kOrigin);
  line += " » "_cp;
  line += AddressAt(data, kDestination);
  line += " <";
  line += OpcodeName(opcodeByte);
  line += '>';
  line += ' ';
  for (const FlagName& flag : kFlagNames)
    if (opcodeByte & flag.bit) line += flag.name;
  line += "  ttl:";
  line += NumberAt(data, kTimeToLive);

  if (opcode == kConnectRequest) {
    line += "\r\n ";
    line += AddressAt(data, kUserNode);
    line += "»"_cp;
    line += AddressAt(data, kUser);
  }
  if (opcode == kConnectRequest || opcode == kConnectAck) {
    line += " L4-Größe:"_cp;
    line += NumberAt(data, kWindow);
    line += ' ';
  }
  if (opcode == kConnectAck) {
    // The requester's circuit as its connect request named it, then the circuit the
    // acknowledging node has opened for it.
    line += " Deine Ind:";
    line += NumberAt(data, kCircuitIndex);
    line += " ID:";
    line += NumberAt(data, kCircuitId);
    line += " Meine Ind:";
    line += NumberAt(data, kMyCircuitIndex);
    line += " ID:";
    line += NumberAt(data, kMyCircuitId);
  }
  if (opcode == kConnectRequest || (opcode >= kDisconnectRequest && opcode <= kInformationAck)) {
    line += " Ind:";
    line += NumberAt(data, kCircuitIndex);
    line += " ID:";
    line += NumberAt(data, kCircuitId);
  }
  if (opcode == kInformation || opcode == kInformationAck) {
    line += " R:";
    line += NumberAt(data, kRxSequence);
  }
  if (opcode == kInformation) {
    line += " S:";
    line += NumberAt(data, kTxSequence);
  }
  return line;
}

// Where the payload begins: after the fields the header line has shown. The window and
// the two addresses of a connect are not shown a second time as text.
std::size_t PayloadOffset(std::uint8_t opcode) {
  if (opcode == kConnectRequest) return kConnectRequestLength;
  if (opcode == kConnectAck) return kConnectAckLength;
  return kHeaderLength;
}

// Opcodes whose packets end with the transport header. Bytes some nodes append (the
// 2-byte timeout after a BPQ connect request, a byte after the window of a connect
// acknowledge or after an information acknowledge) are no text and are dumped.
bool EndsWithTheHeader(std::uint8_t opcode) {
  return opcode == kConnectRequest || opcode == kConnectAck || opcode == kDisconnectRequest ||
         opcode == kDisconnectAck || opcode == kInformationAck;
}

}  // namespace

void ShowNetRom(DecodeContext& ctx, ByteView data) {
  if (!data.empty() && data[0] == kNodesSignature) {
    ShowNodes(ctx, data.Sub(1));
    return;
  }
  if (!data.Has(0, kHeaderLength)) return;

  ctx.out.SetTextAttr(ctx.settings.Farbe_Header_NetROM);
  ctx.out.Write(HeaderLine(data));

  const std::uint8_t opcode = data[kOpcode] & kOpcodeMask;
  if (opcode == kProtocolExtension) {
    ctx.out.LineEnd();
    const std::uint8_t family = data[kCircuitIndex] & kFamilyMask;
    // Byte 20 is not shown; the inner protocol starts after it.
    if (family == kFamilyNodes)
      ShowNodes(ctx, data.Sub(kExtensionNodes));
    else
      DispatchInfo(ctx, family, data.Sub(kExtensionPayload));
  } else if (opcode == kInformation && AddressAt(data, kDestination) == kRoundTripCall) {
    ctx.out.LineEnd();
    ctx.out.Write("░░LaufzeitMessung░░"_cp);
    ShowText(ctx, data.Sub(kHeaderLength), false);
  } else if (data.size() > PayloadOffset(opcode)) {
    ctx.out.LineEnd();
    if (EndsWithTheHeader(opcode)) {
      HexDump(ctx, data.Sub(PayloadOffset(opcode)));
    } else {
      ctx.out.SetTextAttr(ctx.settings.Farbe_Other_textdata);
      ShowText(ctx, data.Sub(PayloadOffset(opcode)), true);
    }
  }
}

}  // namespace qw

#include "decode/NetRom.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "decode/Dispatch.h"
#include "decode/Display.h"
#include "decode/FrameLayers.h"
#include "decode/NetRomAddress.h"
#include "decode/Nodes.h"
#include "platform/Cp850.h"
#include "support/Numbers.h"

namespace qw {
namespace {

// Offsets of the network and transport header.
constexpr std::size_t kOrigin = 0;
constexpr std::size_t kDestination = 7;
constexpr std::size_t kTimeToLive = 14;
constexpr std::size_t kCircuitIndex = 15;
constexpr std::size_t kCircuitId = 16;
constexpr std::size_t kTxSequence = 17;
constexpr std::size_t kRxSequence = 18;
constexpr std::size_t kOpcode = 19;
constexpr std::size_t kHeaderLength = NetRomPacket::kHeaderLength;
// Connect request and acknowledge.
constexpr std::size_t kWindow = 20;
constexpr std::size_t kUser = 21;
constexpr std::size_t kUserNode = 28;
constexpr std::size_t kConnectRequestLength = 35;
constexpr std::size_t kBpqTimeoutLength = 2;
constexpr std::size_t kConnectAckLength = 21;

constexpr std::uint8_t kProtocolExtension = 0;
constexpr std::uint8_t kConnectRequest = 1;
constexpr std::uint8_t kConnectAck = 2;
constexpr std::uint8_t kDisconnectRequest = 3;
constexpr std::uint8_t kInformation = 5;
constexpr std::uint8_t kInformationAck = 6;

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

ShortText OpcodeText(const NetRomPacket& packet) {
  const std::string_view name = packet.OpcodeName();
  if (!name.empty()) return name;
  ShortText text("¿ OPCode: "_cp);
  text += WordToText(packet.opcodeByte);
  return text;
}

ShortText CallText(const std::optional<NetRomCall>& call) {
  return call ? ShortText(call->Text()) : ShortText(kNetRomMissing);
}

ShortText NumberText(const std::optional<std::uint8_t>& number) {
  return number ? WordToText(*number) : ShortText(kNetRomMissing);
}

ShortText HeaderLine(const NetRomPacket& packet) {
  const std::uint8_t opcode = packet.Opcode();

  ShortText line("░░Net/ROM░"_cp);
  line += packet.origin.Text();
  line += " » "_cp;
  line += packet.destination.Text();
  line += " <";
  line += OpcodeText(packet);
  line += '>';
  line += ' ';
  for (const FlagName& flag : kFlagNames)
    if (packet.opcodeByte & flag.bit) line += flag.name;
  line += "  ttl:";
  line += WordToText(packet.ttl);

  if (opcode == kConnectRequest) {
    line += "\r\n ";
    line += CallText(packet.userNode);
    line += "»"_cp;
    line += CallText(packet.user);
  }
  if (opcode == kConnectRequest || opcode == kConnectAck) {
    line += " L4-Größe:"_cp;
    line += NumberText(packet.window);
    line += ' ';
  }
  if (opcode == kConnectAck) {
    // The requester's circuit as its connect request named it, then the circuit the
    // acknowledging node has opened for it.
    line += " Deine Ind:";
    line += WordToText(packet.circuitIndex);
    line += " ID:";
    line += WordToText(packet.circuitId);
    line += " Meine Ind:";
    line += WordToText(packet.txSequence);
    line += " ID:";
    line += WordToText(packet.rxSequence);
  }
  if (opcode == kConnectRequest || (opcode >= kDisconnectRequest && opcode <= kInformationAck)) {
    line += " Ind:";
    line += WordToText(packet.circuitIndex);
    line += " ID:";
    line += WordToText(packet.circuitId);
  }
  if (opcode == kInformation || opcode == kInformationAck) {
    line += " R:";
    line += WordToText(packet.rxSequence);
  }
  if (opcode == kInformation) {
    line += " S:";
    line += WordToText(packet.txSequence);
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

std::optional<NetRomCall> CallAt(ByteView data, std::size_t offset) {
  if (!data.Has(offset, kNetRomAddressLength)) return std::nullopt;
  return NetRomCallAt(data.Sub(offset, kNetRomAddressLength));
}

}  // namespace

std::string_view NetRomPacket::OpcodeName() const {
  return Opcode() < kOpcodeNames.size() ? kOpcodeNames[Opcode()] : std::string_view();
}

bool NetRomPacket::RoundTrip() const { return Is(NetRomOpcode::Information) && destination.Text() == kRoundTripCall; }

ByteView NetRomPacket::Payload() const { return bytes.Sub(PayloadOffset(Opcode())); }

// Bytes some nodes append (the 2-byte timeout after a BPQ connect request, a byte after
// the window of a connect acknowledge or after an information acknowledge) are no text.
bool NetRomPacket::EndsWithTheHeader() const {
  const std::uint8_t opcode = Opcode();
  return opcode == kConnectRequest || opcode == kConnectAck || opcode == kDisconnectRequest ||
         opcode == static_cast<std::uint8_t>(NetRomOpcode::DisconnectAck) || opcode == kInformationAck;
}

std::optional<NetRomPacket> DecodeNetRom(ByteView data) {
  if (!data.Has(0, kHeaderLength)) return std::nullopt;
  NetRomPacket packet;
  packet.bytes = data;
  packet.origin = NetRomCallAt(data.Sub(kOrigin, kNetRomAddressLength));
  packet.destination = NetRomCallAt(data.Sub(kDestination, kNetRomAddressLength));
  packet.ttl = data[kTimeToLive];
  packet.circuitIndex = data[kCircuitIndex];
  packet.circuitId = data[kCircuitId];
  packet.txSequence = data[kTxSequence];
  packet.rxSequence = data[kRxSequence];
  packet.opcodeByte = data[kOpcode];
  const std::uint8_t opcode = packet.Opcode();
  if ((opcode == kConnectRequest || opcode == kConnectAck) && data.Has(kWindow)) packet.window = data[kWindow];
  if (opcode == kConnectRequest) {
    packet.user = CallAt(data, kUser);
    packet.userNode = CallAt(data, kUserNode);
    if (data.size() == kConnectRequestLength + kBpqTimeoutLength) packet.bpqTimeout = data.Le16(kConnectRequestLength);
  }
  return packet;
}

void ShowNetRom(DecodeContext& ctx, ByteView data) {
  if (IsNodesBroadcast(data)) {
    ShowNodes(ctx, data.Sub(1));
    return;
  }
  if (const std::optional<NetRomPacket> packet = DecodeNetRom(data)) ShowNetRom(ctx, *packet, nullptr);
}

void ShowNetRom(DecodeContext& ctx, const NetRomPacket& packet, const FrameLayers* layers) {
  ctx.out.SetTextAttr(ctx.settings.Farbe_Header_NetROM);
  ctx.out.Write(HeaderLine(packet));

  const std::uint8_t opcode = packet.Opcode();
  if (opcode == kProtocolExtension) {
    ctx.out.LineEnd();
    // Byte 20 is not shown; the inner protocol starts after it.
    if (!packet.CarriesNodes())
      DispatchInfo(ctx, packet.Family(), packet.ExtensionPayload());
    else if (layers != nullptr && layers->nodes)
      ShowNodes(ctx, *layers->nodes);
    else
      ShowNodes(ctx, packet.ExtensionPayload());
  } else if (packet.RoundTrip()) {
    ctx.out.LineEnd();
    ctx.out.Write("░░LaufzeitMessung░░"_cp);
    ShowText(ctx, packet.bytes.Sub(kHeaderLength), false);
  } else if (!packet.Payload().empty()) {
    ctx.out.LineEnd();
    if (packet.EndsWithTheHeader()) {
      HexDump(ctx, packet.Payload());
      // The dump's bytes named, where they are BPQ's timeout.
      if (packet.bpqTimeout) {
        ShortText line(" BPQ-Timeout:");
        line += UnsignedToText(*packet.bpqTimeout);
        line += " s";
        ctx.out.Write(line);
      }
    } else {
      ctx.out.SetTextAttr(ctx.settings.Farbe_Other_textdata);
      ShowText(ctx, packet.Payload(), true);
    }
  }
}

}  // namespace qw

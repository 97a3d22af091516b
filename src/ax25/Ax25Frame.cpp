#include "ax25/Ax25Frame.h"

#include <array>

#include "support/Numbers.h"

namespace qw {
namespace {

constexpr std::size_t kMinFrameLength = 2 * kAx25AddressLength + 1;
constexpr std::size_t kMaxAddresses = 2 + kAx25MaxDigipeaters;

// Bits of the SSID byte.
constexpr std::uint8_t kExtensionBit = 0x01;
constexpr std::uint8_t kFlagBit = 0x80;
constexpr int kReservedShift = 5;
constexpr int kSsidShift = 1;

// Control field.
constexpr std::uint8_t kPollFinal8 = 0x10;    // modulo 8 and every U frame
constexpr std::uint8_t kPollFinal128 = 0x01;  // second byte of a modulo-128 I or S frame

struct TypeEntry {
  Ax25FrameType type;
  std::uint8_t control;  // modulo-8 control bits that name the type, P/F and numbers clear
};

constexpr std::array<TypeEntry, 15> kTypes = {{
    {Ax25FrameType::I, 0x00},
    {Ax25FrameType::RR, 0x01},
    {Ax25FrameType::RNR, 0x05},
    {Ax25FrameType::REJ, 0x09},
    {Ax25FrameType::SREJ, 0x0D},
    {Ax25FrameType::SABM, 0x2F},
    {Ax25FrameType::SABME, 0x6F},
    {Ax25FrameType::DISC, 0x43},
    {Ax25FrameType::DM, 0x0F},
    {Ax25FrameType::UA, 0x63},
    {Ax25FrameType::FRMR, 0x87},
    {Ax25FrameType::UI, 0x03},
    {Ax25FrameType::XID, 0xAF},
    {Ax25FrameType::TEST, 0xE3},
    {Ax25FrameType::UnknownU, 0x03},
}};

// The type of each unnumbered control byte with the P/F bit cleared.
constexpr auto kUnnumberedTypes = [] {
  std::array<Ax25FrameType, 256> types{};
  types.fill(Ax25FrameType::UnknownU);
  for (const TypeEntry& entry : kTypes)
    if (entry.type != Ax25FrameType::UnknownU && (entry.control & 0x03) == 0x03) types[entry.control] = entry.type;
  return types;
}();

const TypeEntry& EntryOf(Ax25FrameType type) {
  for (const TypeEntry& entry : kTypes)
    if (entry.type == type) return entry;
  return kTypes.back();
}

// Pads a callsign to its six characters: the blank AX.25 names, and the NUL that some
// satellites' stacks send in its place.
constexpr bool IsCallPadding(char c) { return c == ' ' || c == '\0'; }

// One 7-byte address field; false when its callsign is not letters and digits followed
// only by padding.
bool DecodeAddress(ByteView field, Ax25Address& address) {
  address = Ax25Address{};
  // Counted in a local: a store through the call's chars could alias the length.
  std::uint8_t length = 0;
  bool padding = false;
  for (std::size_t i = 0; i < kAx25CallLength; ++i) {
    const auto c = static_cast<char>(field[i] >> 1);
    if (IsCallPadding(c)) {
      padding = true;
    } else if (padding || !IsAx25CallChar(c)) {
      return false;
    } else {
      address.call[length++] = c;
    }
  }
  if (length == 0) return false;
  address.callLength = length;
  const std::uint8_t ssidByte = field[kAx25CallLength];
  address.ssid = static_cast<std::uint8_t>((ssidByte >> kSsidShift) & 0x0F);
  address.reserved = static_cast<std::uint8_t>((ssidByte >> kReservedShift) & 0x03);
  address.flag = (ssidByte & kFlagBit) != 0;
  return true;
}

// Writes one address field at `out`; false when the address cannot be sent.
bool EncodeAddress(const Ax25Address& address, bool last, std::uint8_t* out) {
  if (!IsValidAx25Call(address.Call()) || address.ssid > 15 || address.reserved > 3) return false;
  for (std::size_t i = 0; i < kAx25CallLength; ++i)
    out[i] = static_cast<std::uint8_t>((i < address.callLength ? address.call[i] : ' ') << 1);
  out[kAx25CallLength] = static_cast<std::uint8_t>((address.flag ? kFlagBit : 0) | address.reserved << kReservedShift |
                                                   address.ssid << kSsidShift | (last ? kExtensionBit : 0));
  return true;
}

// Reads the control field at `reader`; false when the frame ends inside it.
bool DecodeControl(ByteReader& reader, bool modulo128, Ax25Frame& frame) {
  if (!reader.CanRead(1)) return false;
  const std::uint8_t first = reader.U8();
  frame.modulo128 = modulo128;
  if ((first & 0x03) == 0x03) {
    // Unnumbered frames have a one-byte control field in both moduli.
    frame.modifier = static_cast<std::uint8_t>(first & ~kPollFinal8);
    frame.pollFinal = (first & kPollFinal8) != 0;
    frame.type = kUnnumberedTypes[frame.modifier];
    return true;
  }

  const bool information = (first & 0x01) == 0;
  if (information) {
    frame.type = Ax25FrameType::I;
  } else {
    constexpr std::array<Ax25FrameType, 4> kSupervisory = {Ax25FrameType::RR, Ax25FrameType::RNR, Ax25FrameType::REJ,
                                                           Ax25FrameType::SREJ};
    frame.type = kSupervisory[(first >> 2) & 0x03];
  }
  if (modulo128) {
    if (!reader.CanRead(1)) return false;
    const std::uint8_t second = reader.U8();
    frame.ns = information ? static_cast<std::uint8_t>(first >> 1) : 0;
    frame.nr = static_cast<std::uint8_t>(second >> 1);
    frame.pollFinal = (second & kPollFinal128) != 0;
  } else {
    frame.ns = information ? static_cast<std::uint8_t>((first >> 1) & 0x07) : 0;
    frame.nr = static_cast<std::uint8_t>(first >> 5);
    frame.pollFinal = (first & kPollFinal8) != 0;
  }
  return true;
}

}  // namespace

Ax25Role Ax25Frame::Role() const {
  if (destination.flag == source.flag) return Ax25Role::Unknown;
  return destination.flag ? Ax25Role::Command : Ax25Role::Response;
}

bool Ax25Frame::Numbered() const { return IsNumberedType(type); }

void Ax25Frame::SetRole(Ax25Role role) {
  destination.flag = role == Ax25Role::Command;
  source.flag = role == Ax25Role::Response;
}

std::string_view Ax25DecodeResultName(Ax25DecodeResult result) {
  switch (result) {
    case Ax25DecodeResult::Ok: return "ok";
    case Ax25DecodeResult::TooShort: return "too short";
    case Ax25DecodeResult::MissingSource: return "no source address";
    case Ax25DecodeResult::AddressNotEnded: return "address field not ended";
    case Ax25DecodeResult::TooManyDigipeaters: return "more than 8 digipeaters";
    case Ax25DecodeResult::BadCallsign: return "bad callsign";
    case Ax25DecodeResult::MissingControl: return "no control field";
    case Ax25DecodeResult::MissingPid: return "no PID";
  }
  return "?";
}

Ax25DecodeResult DecodeAx25Frame(ByteView raw, bool modulo128, Ax25Frame& frame) {
  frame = Ax25Frame{};
  if (raw.size() < kMinFrameLength) return Ax25DecodeResult::TooShort;

  ByteReader reader(raw);
  std::size_t count = 0;
  for (;;) {
    if (!reader.CanRead(kAx25AddressLength)) return Ax25DecodeResult::AddressNotEnded;
    const ByteView field = reader.Bytes(kAx25AddressLength);
    Ax25Address& address = count == 0 ? frame.destination : count == 1 ? frame.source : frame.digipeaters[count - 2];
    if (!DecodeAddress(field, address)) return Ax25DecodeResult::BadCallsign;
    ++count;
    if (field[kAx25CallLength] & kExtensionBit) break;
    if (count == kMaxAddresses) return Ax25DecodeResult::TooManyDigipeaters;
  }
  if (count == 1) return Ax25DecodeResult::MissingSource;
  frame.digipeaterCount = static_cast<std::uint8_t>(count - 2);

  if (!DecodeControl(reader, modulo128, frame)) return Ax25DecodeResult::MissingControl;
  if (frame.HasPid()) {
    if (!reader.CanRead(1)) return Ax25DecodeResult::MissingPid;
    frame.pid = reader.U8();
  }
  frame.info = reader.Rest();
  return Ax25DecodeResult::Ok;
}

std::size_t EncodeAx25Frame(const Ax25Frame& frame, std::span<std::uint8_t> buffer) {
  if (frame.digipeaterCount > kAx25MaxDigipeaters) return 0;
  const bool twoByteControl = frame.modulo128 && frame.Numbered();
  const std::size_t addresses = 2 + std::size_t{frame.digipeaterCount};
  const std::size_t length =
      addresses * kAx25AddressLength + (twoByteControl ? 2 : 1) + (frame.HasPid() ? 1 : 0) + frame.info.size();
  if (length > buffer.size()) return 0;
  if (frame.HasPid() && (frame.pid < 0 || frame.pid > 0xFF)) return 0;
  const unsigned modulus = frame.modulo128 ? 128 : 8;
  if (frame.nr >= modulus || frame.ns >= modulus) return 0;

  std::uint8_t* out = buffer.data();
  for (std::size_t i = 0; i < addresses; ++i) {
    const Ax25Address& address = i == 0 ? frame.destination : i == 1 ? frame.source : frame.digipeaters[i - 2];
    if (!EncodeAddress(address, i + 1 == addresses, out)) return 0;
    out += kAx25AddressLength;
  }

  const std::uint8_t typeBits = EntryOf(frame.type).control;
  if (frame.Numbered()) {
    const std::uint8_t ns = frame.type == Ax25FrameType::I ? frame.ns : 0;
    if (twoByteControl) {
      *out++ = static_cast<std::uint8_t>(typeBits | ns << 1);
      *out++ = static_cast<std::uint8_t>(frame.nr << 1 | (frame.pollFinal ? kPollFinal128 : 0));
    } else {
      *out++ = static_cast<std::uint8_t>(typeBits | frame.nr << 5 | (frame.pollFinal ? kPollFinal8 : 0) | ns << 1);
    }
  } else {
    const std::uint8_t modifier =
        frame.type == Ax25FrameType::UnknownU ? static_cast<std::uint8_t>(frame.modifier | 0x03) : typeBits;
    *out++ = static_cast<std::uint8_t>((modifier & ~kPollFinal8) | (frame.pollFinal ? kPollFinal8 : 0));
  }
  if (frame.HasPid()) *out++ = static_cast<std::uint8_t>(frame.pid);
  for (std::size_t i = 0; i < frame.info.size(); ++i) *out++ = frame.info[i];
  return length;
}

}  // namespace qw

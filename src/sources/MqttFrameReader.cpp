#include "sources/MqttFrameReader.h"

#include <rapidjson/allocators.h>
#include <rapidjson/document.h>

#include <chrono>
#include <cstring>

#include "ax25/RawFrame.h"
#include "decode/Ax25Fields.h"
#include "platform/Cp850.h"
#include "platform/Utf8.h"
#include "sources/MalformedReason.h"
#include "support/IsoTime.h"
#include "support/SourceTime.h"

namespace qw {
namespace {

using Allocator = rapidjson::MemoryPoolAllocator<>;
using Document = rapidjson::GenericDocument<rapidjson::UTF8<>, Allocator, Allocator>;
using Value = Document::ValueType;

constexpr std::uint8_t kCommandBit = 0x80;
constexpr std::uint8_t kLastAddressBit = 0x01;
constexpr std::uint8_t kSsidReserved = 0x60;
constexpr std::uint8_t kDamaReserved = 0x40;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Hex into `out` at `at`; false for an odd length, a non-digit or too many bytes.
bool AppendHex(std::string_view hex, std::array<std::uint8_t, FrameRecord::kMaxRaw>& out, std::size_t& at) {
  if (hex.size() % 2 != 0 || at + hex.size() / 2 > out.size()) return false;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]);
    const int low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    out[at++] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return true;
}

std::string_view StringOf(const Value& object, const char* name) {
  const auto member = object.FindMember(name);
  if (member == object.MemberEnd() || !member->value.IsString()) return {};
  return std::string_view(member->value.GetString(), member->value.GetStringLength());
}

// A member the frame is built from is either absent (or null) or of its type.
bool AbsentOrString(const Value& object, const char* name) {
  const auto member = object.FindMember(name);
  return member == object.MemberEnd() || member->value.IsNull() || member->value.IsString();
}

bool AppendAddress(std::string_view text, bool bit, std::array<std::uint8_t, FrameRecord::kMaxRaw>& out,
                   std::size_t& at, std::uint8_t reserved = kSsidReserved) {
  Ax25Address address;
  if (at + kAx25AddressLength > out.size() || !ParseAx25Address(text, address)) return false;
  for (std::size_t i = 0; i < kAx25CallLength; ++i) {
    const char c = i < address.callLength ? address.call[i] : ' ';
    out[at++] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(c) << 1);
  }
  out[at++] = static_cast<std::uint8_t>(reserved | (address.ssid << 1) | (bit ? kCommandBit : 0));
  return true;
}

// The raw frame from the members; false with the reason.
bool BuildFromMembers(const Value& object, std::array<std::uint8_t, FrameRecord::kMaxRaw>& raw, std::size_t& length,
                      bool modulo128, std::string_view& reason) {
  const std::string_view cr = StringOf(object, "cr");
  const bool command = cr == "command";
  const bool response = cr == "response";
  length = 0;
  // A DAMA master's frames have bit 5 of the source's SSID byte clear.
  const auto dama = object.FindMember("dama");
  const bool fromDama = dama != object.MemberEnd() && dama->value.IsBool() && dama->value.GetBool();
  if (!AppendAddress(StringOf(object, "dst"), command, raw, length) ||
      !AppendAddress(StringOf(object, "src"), response, raw, length, fromDama ? kDamaReserved : kSsidReserved)) {
    reason = "src oder dst fehlerhaft";
    return false;
  }
  // No digipeaters: no `via`, or null (the output writes null where it knows no calls).
  const auto via = object.FindMember("via");
  if (via != object.MemberEnd() && !via->value.IsNull()) {
    if (!via->value.IsArray()) {
      reason = "Digipeater fehlerhaft";
      return false;
    }
    if (via->value.Size() > kAx25MaxDigipeaters) {
      reason = "mehr als 8 Digipeater";
      return false;
    }
    for (const Value& digi : via->value.GetArray()) {
      // Every member is looked at only after its own type: the library asserts on a
      // member lookup in anything but an object.
      if (!digi.IsObject()) {
        reason = "Digipeater fehlerhaft";
        return false;
      }
      const auto repeated = digi.FindMember("repeated");
      const bool h = repeated != digi.MemberEnd() && repeated->value.IsBool() && repeated->value.GetBool();
      if (!AppendAddress(StringOf(digi, "call"), h, raw, length)) {
        reason = "Digipeater fehlerhaft";
        return false;
      }
    }
  }
  raw[length - 1] |= kLastAddressBit;

  const auto ctl = object.FindMember("ctl");
  if (ctl == object.MemberEnd() || !ctl->value.IsUint() || ctl->value.GetUint() > 0xFFFF) {
    reason = "ctl fehlt";
    return false;
  }
  const unsigned control = ctl->value.GetUint();
  // I and S frames carry two control bytes on a modulo-128 link.
  const bool numbered = (control & 0x01) == 0 || (control & 0x03) == 0x01;
  if (length + 3 > raw.size()) {
    reason = "Rahmen zu lang";
    return false;
  }
  raw[length++] = static_cast<std::uint8_t>(control & 0xFF);
  if (modulo128 && numbered) raw[length++] = static_cast<std::uint8_t>(control >> 8);

  const auto pid = object.FindMember("pid");
  if (pid != object.MemberEnd() && !pid->value.IsNull()) {
    if (!pid->value.IsUint() || pid->value.GetUint() > 0xFF) {
      reason = "pid fehlerhaft";
      return false;
    }
    raw[length++] = static_cast<std::uint8_t>(pid->value.GetUint());
  }
  if (!AbsentOrString(object, "info") || !AppendHex(StringOf(object, "info"), raw, length)) {
    reason = "Hex in info fehlerhaft";
    return false;
  }
  return true;
}

}  // namespace

ShortText ReceiverNameText(std::string_view utf8, std::size_t limit) {
  ShortText text;
  std::size_t i = 0;
  while (i < utf8.size() && text.Length() < limit) {
    const char32_t cp = DecodeUtf8(utf8, i);
    if (cp < 0x20 || cp == 0x7F) continue;
    const int byte = cp == kNotUtf8 ? -1 : UnicodeToCp850(cp);
    text.AppendByte(static_cast<std::uint8_t>(byte < 0 ? '?' : byte));
  }
  return text;
}

bool MqttFrameReader::Read(ByteView object, FrameRecord& record, std::string_view& reason) {
  if (object.size() > kMaxObject) {
    reason = "Objekt zu groß"_cp;
    return false;
  }
  std::memcpy(text_.data(), object.data(), object.size());
  text_[object.size()] = '\0';
  Allocator values(values_.data(), values_.size());
  Allocator parse(parse_.data(), parse_.size());
  Document document(&values, parse_.size(), &parse);
  document.Parse(text_.data(), object.size());
  if (document.HasParseError() || !document.IsObject()) {
    reason = "kein JSON-Objekt";
    return false;
  }
  // Looked up through a const reference: the library's const iterators compare cleanly.
  const Value& root = document;
  if (StringOf(root, "type") != "frame") {
    reason = "kein Rahmen";
    return false;
  }
  if (root.HasMember("malformed")) {
    reason = "beim Empfänger fehlerhaft"_cp;
    return false;
  }
  std::int64_t seconds = 0;
  int millis = 0;
  if (!ParseIsoUtc(StringOf(root, "time"), seconds, millis)) {
    reason = "Zeit fehlerhaft";
    return false;
  }
  // A time no frame can have is replaced by this monitor's own reception time.
  WallTime time;
  const bool timeReplaced = !SourceTimeOf(seconds, std::int64_t{millis} * 1000, time);
  if (timeReplaced) time = std::chrono::system_clock::now();
  std::uint8_t kissPort = 0;
  const auto port = root.FindMember("port");
  if (port != root.MemberEnd() && port->value.IsUint() && port->value.GetUint() >= 1 && port->value.GetUint() <= 16)
    kissPort = static_cast<std::uint8_t>(port->value.GetUint() - 1);

  // The receiver knew the link's modulus (it heard the link set up); its word holds.
  const auto modulo = root.FindMember("modulo");
  bool modulo128 = modulo != root.MemberEnd() && modulo->value.IsUint() && modulo->value.GetUint() == 128;
  std::size_t length = 0;
  const std::string_view rawHex = StringOf(root, "raw");
  if (!rawHex.empty() || !AbsentOrString(root, "raw")) {
    if (rawHex.empty() || !AppendHex(rawHex, raw_, length)) {
      reason = "Hex in raw fehlerhaft";
      return false;
    }
  } else if (!BuildFromMembers(root, raw_, length, modulo128, reason)) {
    return false;
  }
  const Ax25DecodeResult result = RawToFrameRecord(ByteView(raw_.data(), length), modulo128, time, record, kissPort);
  if (result != Ax25DecodeResult::Ok) {
    reason = MalformedReason(result);
    return false;
  }
  record.receiver = ReceiverNameText(StringOf(root, "source"), kMaxReceiverName);
  record.timeReplaced = timeReplaced;
  return true;
}

}  // namespace qw

#include "ax25/Ax25Header.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "ax25/RawFrame.h"
#include "decode/FrameRecord.h"
#include "support/Numbers.h"

namespace qw {
namespace {

char RoleMark(const Ax25Frame& frame) {
  switch (frame.Role()) {
    case Ax25Role::Command: return frame.pollFinal ? '+' : '^';
    case Ax25Role::Response: return frame.pollFinal ? '-' : 'v';
    case Ax25Role::Unknown: break;
  }
  return frame.pollFinal ? '!' : '\0';
}

// The frame type names padded to eight bytes, so that a name is copied in one move.
struct PaddedName {
  std::array<char, 8> bytes{};
  std::size_t length = 0;
};

constexpr auto kPaddedNames = [] {
  std::array<PaddedName, kAx25FrameTypeCount> names{};
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string_view name = Ax25FrameTypeName(static_cast<Ax25FrameType>(i));
    for (std::size_t j = 0; j < name.size(); ++j) names[i].bytes[j] = name[j];
    names[i].length = name.size();
  }
  return names;
}();

// The longest control text: a five-letter name or "I" with two three-digit numbers
// and the comma, and the mark; the name is written as its eight padded bytes.
constexpr std::size_t kMaxControlText = 16;

}  // namespace

ShortText Ax25ControlText(const Ax25Frame& frame) {
  ShortText text;
  AppendAx25ControlText(text, frame);
  return text;
}

void AppendAx25ControlText(ShortText& text, const Ax25Frame& frame) {
  text.AppendWritten<kMaxControlText>([&frame](char* out) {
    const auto type = static_cast<std::size_t>(frame.type);
    const PaddedName& name = kPaddedNames[type < kAx25FrameTypeCount ? type : kAx25FrameTypeCount - 1];
    std::memcpy(out, name.bytes.data(), name.bytes.size());
    std::size_t count = name.length;
    switch (frame.type) {
      case Ax25FrameType::I:
        count += WriteDecimal(out + count, frame.nr);
        if (frame.modulo128) out[count++] = ',';
        count += WriteDecimal(out + count, frame.ns);
        break;
      case Ax25FrameType::RR:
      case Ax25FrameType::RNR:
      case Ax25FrameType::REJ:
      case Ax25FrameType::SREJ: count += WriteDecimal(out + count, frame.nr); break;
      case Ax25FrameType::UnknownU:
        out[count++] = HexNibble(frame.modifier >> 4);
        out[count++] = HexNibble(frame.modifier & 0x0F);
        break;
      default: break;
    }
    if (const char mark = RoleMark(frame)) out[count++] = mark;
    return count;
  });
}

ShortText Ax25ViaText(const Ax25Frame& frame) {
  ShortText text;
  AppendAx25ViaText(text, frame);
  return text;
}

void AppendAx25ViaText(ShortText& text, const Ax25Frame& frame) {
  for (std::size_t i = 0; i < frame.digipeaterCount && i < kAx25MaxDigipeaters; ++i) {
    if (i > 0) text += ' ';
    AppendAx25Address(text, frame.digipeaters[i]);
    if (frame.digipeaters[i].flag) text += '*';
  }
}

ShortText FormatMonitorHeader(const Ax25Frame& frame, const LocalTime& received) {
  FrameRecord record;
  FillFrameRecord(frame, received, 0, record);
  return record.Header();
}

}  // namespace qw

#include "ax25/Ax25Header.h"

#include <cstdint>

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

}  // namespace

ShortText Ax25ControlText(const Ax25Frame& frame) {
  ShortText text(Ax25FrameTypeName(frame.type));
  switch (frame.type) {
    case Ax25FrameType::I:
      text += WordToText(frame.nr);
      if (frame.modulo128) text += ',';
      text += WordToText(frame.ns);
      break;
    case Ax25FrameType::RR:
    case Ax25FrameType::RNR:
    case Ax25FrameType::REJ:
    case Ax25FrameType::SREJ:
      text += WordToText(frame.nr);
      break;
    case Ax25FrameType::UnknownU:
      text += HexByte(frame.modifier);
      break;
    default:
      break;
  }
  if (const char mark = RoleMark(frame)) text += mark;
  return text;
}

ShortText Ax25ViaText(const Ax25Frame& frame) {
  ShortText text;
  for (std::size_t i = 0; i < frame.digipeaterCount && i < kAx25MaxDigipeaters; ++i) {
    if (i > 0) text += ' ';
    text += Ax25AddressText(frame.digipeaters[i]);
    if (frame.digipeaters[i].flag) text += '*';
  }
  return text;
}

ShortText FormatMonitorHeader(const Ax25Frame& frame, const LocalTime& received) {
  FrameRecord record;
  FillFrameRecord(frame, received, 0, record);
  return record.Header();
}

}  // namespace qw

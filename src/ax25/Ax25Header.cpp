#include "ax25/Ax25Header.h"

#include <cstdint>

#include "support/Numbers.h"

namespace qw {
namespace {

void AppendTwoDigits(ShortText& text, std::uint8_t value) {
  text += static_cast<char>('0' + value / 10 % 10);
  text += static_cast<char>('0' + value % 10);
}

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
  ShortText header("fm ");
  header += Ax25AddressText(frame.source);
  header += " to ";
  header += Ax25AddressText(frame.destination);
  if (frame.digipeaterCount > 0) {
    header += " via ";
    header += Ax25ViaText(frame);
  }
  header += " ctl ";
  header += Ax25ControlText(frame);
  if (frame.HasPid() && frame.pid >= 0) {
    header += " pid ";
    header += HexByte(static_cast<std::uint8_t>(frame.pid));
  }
  header += " - ";
  AppendTwoDigits(header, received.hour);
  header += ':';
  AppendTwoDigits(header, received.minute);
  header += ':';
  AppendTwoDigits(header, received.second);
  return header;
}

}  // namespace qw

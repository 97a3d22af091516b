#include "ax25/RawFrame.h"

#include <chrono>

#include "decode/MonitorHeader.h"
#include "support/Numbers.h"
#include "support/ShortText.h"

namespace qw {
namespace {

LocalTime LocalTimeOf(ReceptionTime received, SecondClock* clock) {
  const std::int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(received.time_since_epoch()).count();
  return clock != nullptr ? clock->At(seconds) : LocalTimeAt(seconds);
}

void Fill(const Ax25Frame& frame, ByteView raw, ReceptionTime received, std::uint8_t kissPort, SecondClock* clock,
          FrameRecord& out) {
  FillFrameRecord(frame, LocalTimeOf(received, clock), kissPort, out);
  out.SetRaw(raw);
  out.received = received;
  out.timeReplaced = false;
  // The control field follows the addresses: two bytes for I and S frames modulo 128.
  const std::size_t at = kAx25AddressLength * (2 + std::size_t{frame.digipeaterCount});
  out.controlLength = frame.modulo128 && frame.Numbered() ? 2 : 1;
  for (std::size_t i = 0; i < out.controlLength; ++i) out.control[i] = at + i < raw.size() ? raw[at + i] : 0;
}

}  // namespace

bool IsDamaFrame(const Ax25Frame& frame) { return frame.source.reserved == kAx25DamaReservedBits; }

bool HasReservedBitsOff(const Ax25Frame& frame) {
  if (frame.destination.reserved != kAx25ReservedBits) return true;
  if (frame.source.reserved != kAx25ReservedBits && !IsDamaFrame(frame)) return true;
  for (std::size_t i = 0; i < frame.digipeaterCount; ++i)
    if (frame.digipeaters[i].reserved != kAx25ReservedBits) return true;
  return false;
}

ShortText KissPortPrefix(std::uint8_t kissPort) {
  ShortText prefix;
  if (kissPort == 0) return prefix;
  prefix += static_cast<char>('0' + KissPortNumber(kissPort));
  prefix += ':';
  return prefix;
}

std::uint8_t KissPortNumber(std::uint8_t kissPort) {
  return static_cast<std::uint8_t>(kissPort < 9 ? kissPort + 1 : 9);
}

void FillFrameRecord(const Ax25Frame& frame, const LocalTime& receivedLocal, std::uint8_t kissPort,
                     FrameRecord& record) {
  record.port = KissPortNumber(kissPort);
  record.dama = IsDamaFrame(frame);
  record.reservedBitsOff = HasReservedBitsOff(frame);
  record.pid = frame.HasPid() && frame.pid >= 0 ? frame.pid : NoPid;
  record.addressesKnown = true;
  record.destination = frame.destination;
  record.source = frame.source;
  record.digipeaters = frame.digipeaters;
  record.digipeaterCount = frame.digipeaterCount;
  record.controlKnown = true;
  record.type = frame.type;
  record.modulo128 = frame.modulo128;
  record.nr = frame.nr;
  record.ns = frame.ns;
  record.pollFinal = frame.pollFinal;
  record.role = frame.Role();
  record.controlLength = 0;
  // The texts from the numbers, as ParseMonitorHeader reads them from the header the
  // terminal programs write for this frame.
  WriteHeaderTexts(record, frame.modifier, receivedLocal);
  ConvertBroadcastPid(record);

  record.SetInfo(frame.info);
  record.fromHeaderText = false;
  record.HeaderChanged();
}

Ax25DecodeResult RawToFrameRecord(ByteView raw, bool modulo128, ReceptionTime received, FrameRecord& out,
                                  std::uint8_t kissPort, SecondClock* clock) {
  Ax25Frame frame;
  const Ax25DecodeResult result = DecodeAx25Frame(raw, modulo128, frame);
  if (result == Ax25DecodeResult::Ok) Fill(frame, raw, received, kissPort, clock, out);
  return result;
}

Ax25DecodeResult RawToFrameRecord(ByteView raw, LinkModulusTable& links, ReceptionTime received, FrameRecord& out,
                                  std::uint8_t kissPort, SecondClock* clock) {
  // Modulo 8 first: it gives the station pair and the frame type in either modulus.
  Ax25Frame frame;
  Ax25DecodeResult result = DecodeAx25Frame(raw, false, frame);
  if (result != Ax25DecodeResult::Ok) return result;
  if (links.Observe(frame) && frame.Numbered()) {
    result = DecodeAx25Frame(raw, true, frame);
    if (result != Ax25DecodeResult::Ok) return result;
  }
  Fill(frame, raw, received, kissPort, clock, out);
  return result;
}

}  // namespace qw

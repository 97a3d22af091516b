#include "ax25/RawFrame.h"

#include "ax25/Ax25Header.h"
#include "support/ShortText.h"

namespace qw {

bool IsDamaFrame(const Ax25Frame& frame) { return (frame.source.reserved & 0x01) == 0; }

ShortText KissPortPrefix(std::uint8_t kissPort) {
  ShortText prefix;
  if (kissPort == 0) return prefix;
  const int port = kissPort < 9 ? kissPort + 1 : 9;
  prefix += static_cast<char>('0' + port);
  prefix += ':';
  return prefix;
}

namespace {

void Format(const Ax25Frame& frame, ByteView raw, const LocalTime& received, MonitorFrame& out,
            std::uint8_t kissPort) {
  ShortText header = KissPortPrefix(kissPort);
  header += FormatMonitorHeader(frame, received);
  if (IsDamaFrame(frame)) {
    // The mark stands before the trailer: "... pid F0 [DAMA] - 12:34:56".
    std::size_t dash = header.View().rfind(" - ");
    ShortText marked = header.Sub(0, dash);
    marked += " [DAMA]";
    marked += header.Sub(dash);
    header = marked;
  }
  out.header = header;
  out.SetInfo(frame.info);
  out.SetRaw(raw);
}

}  // namespace

Ax25DecodeResult RawToMonitorFrame(ByteView raw, bool modulo128, const LocalTime& received, MonitorFrame& out,
                                   std::uint8_t kissPort) {
  Ax25Frame frame;
  const Ax25DecodeResult result = DecodeAx25Frame(raw, modulo128, frame);
  if (result == Ax25DecodeResult::Ok) Format(frame, raw, received, out, kissPort);
  return result;
}

Ax25DecodeResult RawToMonitorFrame(ByteView raw, LinkModulusTable& links, const LocalTime& received,
                                   MonitorFrame& out, std::uint8_t kissPort) {
  // Modulo 8 first: it gives the station pair and the frame type in either modulus.
  Ax25Frame frame;
  Ax25DecodeResult result = DecodeAx25Frame(raw, false, frame);
  if (result != Ax25DecodeResult::Ok) return result;
  if (links.Observe(frame) && frame.Numbered()) {
    result = DecodeAx25Frame(raw, true, frame);
    if (result != Ax25DecodeResult::Ok) return result;
  }
  Format(frame, raw, received, out, kissPort);
  return result;
}

}  // namespace qw

#include "feed/RawFrame.h"

#include "feed/Ax25Header.h"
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

Ax25DecodeResult RawToMonitorFrame(ByteView raw, bool modulo128, const LocalTime& received, MonitorFrame& out,
                                   std::uint8_t kissPort) {
  Ax25Frame frame;
  Ax25DecodeResult result = DecodeAx25Frame(raw, modulo128, frame);
  if (result != Ax25DecodeResult::Ok) return result;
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
  return result;
}

}  // namespace qw

#include "feed/RawFrame.h"

#include "feed/Ax25Header.h"
#include "support/ShortText.h"

namespace qw {

bool IsDamaFrame(const Ax25Frame& frame) { return (frame.source.reserved & 0x01) == 0; }

Ax25DecodeResult RawToMonitorFrame(ByteView raw, bool modulo128, const LocalTime& received, MonitorFrame& out) {
  Ax25Frame frame;
  Ax25DecodeResult result = DecodeAx25Frame(raw, modulo128, frame);
  if (result != Ax25DecodeResult::Ok) return result;
  ShortText header = FormatMonitorHeader(frame, received);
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

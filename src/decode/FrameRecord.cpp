#include "decode/FrameRecord.h"

#include <algorithm>

#include "decode/MonitorHeader.h"
#include "decode/Pids.h"
#include "support/Numbers.h"

namespace qw {
namespace {

// The control text as the header writes it: without the marks that ParseMonitorHeader
// appends ("D" for DAMA after the control text, then "-pidConv").
std::string_view HeaderControlText(const FrameRecord& record) {
  std::string_view text = record.controlText.View();
  if (record.pidConverted && text.ends_with(kPidConversionMark)) text.remove_suffix(kPidConversionMark.size());
  if (record.dama && text.ends_with('D')) {
    text.remove_suffix(1);
    // Without a PID the mark's blank before " - " was left in the control text.
    if (record.pid == NoPid && text.ends_with(' ')) text.remove_suffix(1);
  }
  return text;
}

ShortText BuildHeader(const FrameRecord& record) {
  ShortText header;
  if (record.port != 1) {
    // One digit, as the raw sources write it: a port above 9 is shown as 9.
    header += static_cast<char>('0' + (record.port > 9 ? 9 : record.port));
    header += ':';
  }
  header += "fm ";
  header += record.fromCall;
  header += " to ";
  header += record.toCall;
  if (!record.viaList.Empty()) {
    header += " via ";
    header += record.viaList;
  }
  header += " ctl ";
  header += HeaderControlText(record);
  if (record.pid != NoPid) {
    header += " pid ";
    header += HexByte(static_cast<std::uint8_t>(record.pidConverted ? kPidText : record.pid));
  }
  if (record.dama) header += " [DAMA]";
  header += " - ";
  header += record.trailer;
  return header;
}

}  // namespace

void FrameRecord::SetInfo(ByteView bytes) {
  infoLength = static_cast<std::uint16_t>(std::min(bytes.size(), kMaxInfo));
  infoSent = static_cast<std::uint16_t>(std::min<std::size_t>(bytes.size(), UINT16_MAX));
  std::copy_n(bytes.data(), infoLength, info.data());
}

ByteView FrameRecord::FullInfo() const {
  if (InfoCut() == 0 || rawLength < infoSent) return Info();
  return Raw().Sub(rawLength - infoSent);
}

void FrameRecord::SetRaw(ByteView bytes) {
  rawLength = static_cast<std::uint16_t>(std::min(bytes.size(), kMaxRaw));
  std::copy_n(bytes.data(), rawLength, raw.data());
}

const ShortText& FrameRecord::Header() const {
  if (!headerBuilt_) {
    header_ = BuildHeader(*this);
    headerBuilt_ = true;
  }
  return header_;
}

void FrameRecord::TakeHeaderText(const ShortText& text, ByteView information, ReceptionTime time) {
  header_ = text;
  headerBuilt_ = true;
  fromHeaderText = true;
  SetInfo(information);
  // The terminal programs hand on at most kMaxInfo bytes; more are not the frame's.
  infoSent = infoLength;
  rawLength = 0;
  received = time;
  timeReplaced = false;
}

}  // namespace qw

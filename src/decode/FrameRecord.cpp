#include "decode/FrameRecord.h"

#include <algorithm>

#include "decode/MonitorHeader.h"

namespace qw {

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
    header_ = MonitorHeaderText(*this);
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

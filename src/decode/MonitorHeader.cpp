#include "decode/MonitorHeader.h"

#include <cstdint>
#include <string_view>

#include "decode/HeaderNumbers.h"
#include "decode/Pids.h"
#include "support/Text.h"

namespace qw {
namespace {

// The first positions of the keywords that begin with a blank, as Pos would give them,
// found in one pass over the header's blanks instead of one search per keyword.
struct Keywords {
  int to = 0, via = 0, ctl = 0, pid = 0, dash = 0;
};

Keywords FindKeywords(const ShortText& text) {
  Keywords k;
  const std::string_view s = text.View();
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != ' ') continue;
    const std::string_view at = s.substr(i);
    const int pos = static_cast<int>(i) + 1;
    if (k.to == 0 && at.starts_with(" to ")) k.to = pos;
    if (k.via == 0 && at.starts_with(" via ")) k.via = pos;
    if (k.ctl == 0 && at.starts_with(" ctl ")) k.ctl = pos;
    if (k.pid == 0 && at.starts_with(" pid ")) k.pid = pos;
    if (k.dash == 0 && at.starts_with(" - ")) k.dash = pos;
  }
  return k;
}

// A PID digit as the terminal programs' headers are read: no validation, byte arithmetic.
// A digit missing at the end of the header counts as the value 0.
std::uint8_t PidDigitValue(const ShortText& text, int position) {
  if (position < 1 || static_cast<std::size_t>(position) > text.Length()) return 0;
  std::uint8_t c = text.ByteAt(static_cast<std::size_t>(position - 1));
  if (c >= 'a' && c <= 'z') c = static_cast<std::uint8_t>(c - 'a' + 'A');
  return static_cast<std::uint8_t>(c > '9' ? c - 55 : c - 48);
}

}  // namespace

bool ParseMonitorHeader(ShortText header, FrameRecord& record) {
  // Cleared field by field: the record is reused for every frame.
  record.port = 1;
  record.toCall.Clear();
  record.fromCall.Clear();
  record.viaList.Clear();
  record.controlText.Clear();
  record.trailer.Clear();
  record.dama = false;
  record.reservedBitsOff = false;
  record.pid = NoPid;
  record.pidConverted = false;

  if (header.Length() >= 2 && header[1] == ':') {
    char first = header[0];
    if (first >= '0' && first <= '9') record.port = static_cast<std::uint8_t>(first - '0');
    header.Erase(0, 2);
  }

  if (int pDama = Pos(header, "[DAMA]"); pDama > 0) {
    record.dama = true;
    header.Erase(static_cast<std::size_t>(pDama - 1), 6);
  }

  const Keywords keywords = FindKeywords(header);
  const int pTo = keywords.to;
  const int pVia = keywords.via;
  const int pCtl = keywords.ctl;
  const int pPid = keywords.pid;
  const int pDashFound = keywords.dash;
  const int pDash = pDashFound + 3;
  const int pEnd = pVia != 0 ? pVia : pCtl;

  if (pTo < 4) return false;

  // The first three characters (normally "fm ") are skipped without being compared.
  record.fromCall.Assign(Copy(header, 4, pTo - 4));
  record.toCall.Assign(Copy(header, pTo + 4, pEnd - pTo - 4));
  StripTrailingControls(record.fromCall);
  StripTrailingControls(record.toCall);

  if (pCtl != pEnd) record.viaList.Assign(Copy(header, pEnd + 5, pCtl - pEnd - 5));

  if (pPid > 0) {
    record.pid = static_cast<std::int16_t>(16 * PidDigitValue(header, pPid + 5) + PidDigitValue(header, pPid + 6));
    record.controlText.Assign(Copy(header, pCtl + 5, pPid - pCtl - 5));
  } else if (pDashFound > 0) {
    record.controlText.Assign(Copy(header, pCtl + 5, pDash - pCtl - 8));
  } else {
    record.controlText.Assign(Copy(header, pCtl + 5, 255));
  }

  if (pDashFound > 0) record.trailer.Assign(Copy(header, pDash, 255));

  // The numbers, from the texts as the header wrote them.
  ReadHeaderNumbers(record);

  MarkDamaAndConvertPid(record);
  return true;
}

void MarkDamaAndConvertPid(FrameRecord& record) {
  if (record.dama) record.controlText += 'D';
  // Broadcast frames relayed with PID F0 are decoded and counted as broadcast frames;
  // the control text shows the conversion.
  record.pidConverted =
      record.pid == kPidText && record.toCall == "QST-1" && record.controlText.View().substr(0, 2) == "UI";
  if (record.pidConverted) {
    record.pid = kPidBroadcast;
    record.controlText.Append(kPidConversionMark);
  }
}

}  // namespace qw

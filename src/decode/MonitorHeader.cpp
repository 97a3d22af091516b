#include "decode/MonitorHeader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "decode/Pids.h"
#include "support/Numbers.h"
#include "support/Text.h"

namespace qw {
namespace {

// ---- reading ----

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

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Up to three decimal digits at `at`, a value of at most 127; false when there is none.
bool ReadNumber(std::string_view text, std::size_t& at, std::uint8_t& value) {
  unsigned number = 0;
  std::size_t digits = 0;
  while (at < text.size() && IsDigit(text[at]) && digits < 3) {
    number = number * 10 + static_cast<unsigned>(text[at] - '0');
    ++at;
    ++digits;
  }
  if (digits == 0 || number > 127) return false;
  value = static_cast<std::uint8_t>(number);
  return true;
}

void ReadMark(std::string_view text, std::size_t at, FrameRecord& record) {
  const char mark = at < text.size() ? text[at] : '\0';
  record.pollFinal = mark == '+' || mark == '-' || mark == '!';
  record.role = mark == '^' || mark == '+'   ? Ax25Role::Command
                : mark == 'v' || mark == '-' ? Ax25Role::Response
                                             : Ax25Role::Unknown;
}

constexpr std::array<Ax25FrameType, 13> kNamedTypes = {
    Ax25FrameType::RR,    Ax25FrameType::RNR,  Ax25FrameType::REJ, Ax25FrameType::SREJ, Ax25FrameType::SABM,
    Ax25FrameType::SABME, Ax25FrameType::DISC, Ax25FrameType::DM,  Ax25FrameType::UA,   Ax25FrameType::FRMR,
    Ax25FrameType::UI,    Ax25FrameType::XID,  Ax25FrameType::TEST};

bool ReadInformationControl(std::string_view text, FrameRecord& record) {
  // I N(R) "," N(S): the modulo-128 form.
  std::size_t at = 1;
  std::uint8_t nr = 0;
  std::uint8_t ns = 0;
  if (ReadNumber(text, at, nr) && at < text.size() && text[at] == ',' && ReadNumber(text, ++at, ns)) {
    record.modulo128 = true;
    record.nr = nr;
    record.ns = ns;
    ReadMark(text, at, record);
    return true;
  }
  // I N(R) N(S), one digit each; N(S) is what the spies need.
  if (text.size() < 3 || text[2] < '0' || text[2] > '7') return false;
  record.ns = static_cast<std::uint8_t>(text[2] - '0');
  record.nr = text[1] >= '0' && text[1] <= '7' ? static_cast<std::uint8_t>(text[1] - '0') : 0;
  ReadMark(text, 3, record);
  return true;
}

bool ReadControl(std::string_view text, FrameRecord& record) {
  record.type = Ax25FrameType::UI;
  record.modulo128 = false;
  record.nr = record.ns = 0;
  record.pollFinal = false;
  record.role = Ax25Role::Unknown;
  if (text.starts_with('I')) {
    record.type = Ax25FrameType::I;
    return ReadInformationControl(text, record);
  }
  std::size_t at = 0;
  if (text.starts_with('?')) {
    // An unnumbered frame AX.25 does not define: "?" and its modifier in hex.
    record.type = Ax25FrameType::UnknownU;
    at = 1;
    while (at < text.size() && at < 3 && (IsDigit(text[at]) || (text[at] >= 'A' && text[at] <= 'F'))) ++at;
    ReadMark(text, at, record);
    return true;
  }
  while (at < text.size() && text[at] >= 'A' && text[at] <= 'Z') ++at;
  const std::string_view name = text.substr(0, at);
  for (Ax25FrameType type : kNamedTypes) {
    if (Ax25FrameTypeName(type) != name) continue;
    record.type = type;
    if (IsNumberedType(type)) {
      if (!ReadNumber(text, at, record.nr)) return false;
      record.modulo128 = record.nr > 7;
    }
    ReadMark(text, at, record);
    return true;
  }
  return false;
}

bool ReadAddresses(FrameRecord& record) {
  if (!ParseAx25Address(record.fromCall.View(), record.source) ||
      !ParseAx25Address(record.toCall.View(), record.destination))
    return false;
  record.digipeaterCount = 0;
  int lastRepeated = -1;
  std::string_view rest = record.viaList.View();
  while (!rest.empty()) {
    const std::size_t end = rest.find_first_of(" ,");
    std::string_view item = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (item.empty()) continue;
    if (record.digipeaterCount == kAx25MaxDigipeaters) return false;
    const bool repeated = item.ends_with('*');
    if (repeated) item.remove_suffix(1);
    if (!ParseAx25Address(item, record.digipeaters[record.digipeaterCount])) return false;
    if (repeated) lastRepeated = record.digipeaterCount;
    ++record.digipeaterCount;
  }
  for (int i = 0; i <= lastRepeated; ++i) record.digipeaters[static_cast<std::size_t>(i)].flag = true;
  return true;
}

// ---- writing ----

char RoleMark(Ax25Role role, bool pollFinal) {
  switch (role) {
    case Ax25Role::Command: return pollFinal ? '+' : '^';
    case Ax25Role::Response: return pollFinal ? '-' : 'v';
    case Ax25Role::Unknown: break;
  }
  return pollFinal ? '!' : '\0';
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

void AppendControlText(ShortText& text, const FrameRecord& record, std::uint8_t unknownModifier) {
  text.AppendWritten<kMaxControlText>([&record, unknownModifier](char* out) {
    const auto type = static_cast<std::size_t>(record.type);
    const PaddedName& name = kPaddedNames[type < kAx25FrameTypeCount ? type : kAx25FrameTypeCount - 1];
    std::memcpy(out, name.bytes.data(), name.bytes.size());
    std::size_t count = name.length;
    switch (record.type) {
      case Ax25FrameType::I:
        count += WriteDecimal(out + count, record.nr);
        if (record.modulo128) out[count++] = ',';
        count += WriteDecimal(out + count, record.ns);
        break;
      case Ax25FrameType::RR:
      case Ax25FrameType::RNR:
      case Ax25FrameType::REJ:
      case Ax25FrameType::SREJ: count += WriteDecimal(out + count, record.nr); break;
      case Ax25FrameType::UnknownU:
        out[count++] = HexNibble(unknownModifier >> 4);
        out[count++] = HexNibble(unknownModifier & 0x0F);
        break;
      default: break;
    }
    if (const char mark = RoleMark(record.role, record.pollFinal)) out[count++] = mark;
    return count;
  });
}

void AppendViaText(ShortText& text, const FrameRecord& record) {
  for (std::size_t i = 0; i < record.digipeaterCount && i < kAx25MaxDigipeaters; ++i) {
    if (i > 0) text += ' ';
    AppendAx25Address(text, record.digipeaters[i]);
    if (record.digipeaters[i].flag) text += '*';
  }
}

// The control text as the header writes it: a DAMA frame without a PID has the blank
// that the reader left in front of the mark taken off again.
std::string_view HeaderControlText(const FrameRecord& record) {
  std::string_view text = record.controlText.View();
  if (record.dama && record.pid == NoPid && text.ends_with(' ')) text.remove_suffix(1);
  return text;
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

  ConvertBroadcastPid(record);
  return true;
}

void ReadHeaderNumbers(FrameRecord& record) {
  record.controlLength = 0;
  record.controlKnown = ReadControl(record.controlText.View(), record);
  record.addressesKnown = ReadAddresses(record);
  if (!record.addressesKnown) record.digipeaterCount = 0;
  // The C bits follow the command/response mark.
  record.destination.flag = record.role == Ax25Role::Command;
  record.source.flag = record.role == Ax25Role::Response;
}

void WriteHeaderTexts(FrameRecord& record, std::uint8_t unknownModifier, const LocalTime& received) {
  // Each text is built in place.
  record.fromCall.Clear();
  AppendAx25Address(record.fromCall, record.source);
  record.toCall.Clear();
  AppendAx25Address(record.toCall, record.destination);
  record.viaList.Clear();
  AppendViaText(record.viaList, record);
  record.controlText.Clear();
  AppendControlText(record.controlText, record, unknownModifier);
  // The header writes " [DAMA]" before the trailer; without a PID the reader leaves the
  // blank before it in the control text.
  if (record.dama && record.pid == NoPid) record.controlText += ' ';
  record.trailer.Clear();
  AppendTimeOfDay(record.trailer, received.hour, received.minute, received.second);
}

void ConvertBroadcastPid(FrameRecord& record) {
  record.pidConverted =
      record.pid == kPidText && record.toCall == "QST-1" && record.controlText.View().substr(0, 2) == "UI";
  if (record.pidConverted) record.pid = kPidBroadcast;
}

ShortText MonitorHeaderText(const FrameRecord& record) {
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

}  // namespace qw

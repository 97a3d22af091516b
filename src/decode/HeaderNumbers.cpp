#include "decode/HeaderNumbers.h"

#include <array>
#include <string_view>

namespace qw {
namespace {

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

}  // namespace

void ReadHeaderNumbers(FrameRecord& record) {
  record.controlLength = 0;
  record.controlKnown = ReadControl(record.controlText.View(), record);
  record.addressesKnown = ReadAddresses(record);
  if (!record.addressesKnown) record.digipeaterCount = 0;
  // The C bits follow the command/response mark.
  record.destination.flag = record.role == Ax25Role::Command;
  record.source.flag = record.role == Ax25Role::Response;
}

}  // namespace qw

#include "aprs/AprsTelemetry.h"

#include "aprs/AprsFields.h"
#include "platform/Cp850.h"

namespace qw {
namespace {

constexpr std::size_t kAnalogChannels = 5;
constexpr std::size_t kBitCount = 8;
constexpr std::size_t kMaxSequenceLength = 5;

// The comma-separated fields of `text`, called with each one, at most `limit` of them.
template <typename Each>
void ForEachField(ByteView text, std::size_t limit, Each each) {
  std::size_t start = 0;
  for (std::size_t index = 0; index < limit && start <= text.size(); ++index) {
    const std::size_t comma = FindByte(text, ',', start);
    each(index, text.Sub(start, comma - start));
    start = comma + 1;
  }
}

std::optional<std::uint8_t> ReadBits(ByteView field) {
  if (field.size() < kBitCount) return std::nullopt;
  std::uint8_t bits = 0;
  for (std::size_t i = 0; i < kBitCount; ++i) {
    if (field[i] != '0' && field[i] != '1') return std::nullopt;
    bits = static_cast<std::uint8_t>(bits << 1 | (field[i] - '0'));
  }
  return bits;
}

}  // namespace

void ReadAprsTelemetryReport(ByteView info, AprsResult& result) {
  result.type = AprsDataType::Telemetry;
  AprsTelemetry& t = result.telemetry;
  const ByteView body = info.Sub(2);
  // The sequence number: up to the first comma; "MIC" may run into the first value.
  std::size_t comma = FindByte(body, ',');
  std::size_t at = comma + 1;
  if (body.First(3).Chars() == "MIC" && comma != 3) {
    comma = 3;
    at = 3;
  }
  const ByteView sequence = body.First(comma);
  if (sequence.empty() || sequence.size() > kMaxSequenceLength || FindByte(sequence, ' ') < sequence.size()) {
    result.error = AprsError::TelemetrySequenceInvalid;
    return;
  }
  t.sequence = TextOf(sequence);
  t.present = true;
  bool any = false;
  for (std::size_t channel = 0; channel < kAnalogChannels && at <= body.size(); ++channel) {
    const std::size_t end = FindByte(body, ',', at);
    const ByteView field = body.Sub(at, end - at);
    at = end + 1;
    if (field.empty()) continue;
    std::size_t used = 0;
    const auto value = ReadDecimal(field, used);
    if (value && used == field.size()) {
      t.values[channel] = *value;
      any = true;
      continue;
    }
    // A number cut short (a lone or unfinished sign) makes the report invalid; a field
    // that is no number at all is passed over, and the values after it still count.
    if (field[0] == '-' || field[0] == '+') {
      result.error = AprsError::TelemetryValueInvalid;
      return;
    }
    result.warning = AprsError::TelemetryValueNotNumber;
  }
  if (at < body.size()) {
    const ByteView rest = body.Sub(at);
    t.bits = ReadBits(rest);
    const ByteView after = t.bits ? rest.Sub(kBitCount) : rest;
    std::size_t first = 0;
    while (first < after.size() && after[first] == ' ') ++first;
    result.comment = TrimRight(TextOf(after.Sub(first)));
  }
  if (!any && !t.bits && result.warning == AprsError::None) result.warning = AprsError::TelemetryNoValues;
}

bool ReadAprsTelemetryDefinition(ByteView text, AprsResult& result) {
  const std::string_view view = text.Chars();
  const std::string_view head = view.substr(0, 5);
  char kind = 0;
  if (head == "PARM.")
    kind = 'P';
  else if (head == "UNIT.")
    kind = 'U';
  else if (head == "EQNS.")
    kind = 'E';
  else if (head == "BITS.")
    kind = 'B';
  else
    return false;
  result.type = AprsDataType::TelemetryDefinition;
  result.definitionKind = kind;
  AprsTelemetryDefinition& d = result.definition;
  ByteView body = text.Sub(5);
  // A message number may follow; it is not part of the definition.
  const std::size_t brace = FindByte(body, '{');
  if (brace < body.size()) {
    result.messageId = TextOf(body.Sub(brace + 1));
    body = body.First(brace);
  }
  bool ok = true;
  switch (kind) {
    case 'P':
    case 'U':
      ForEachField(body, AprsTelemetryDefinition::kChannels, [&](std::size_t i, ByteView field) {
        (kind == 'P' ? d.names : d.units)[i].Assign(TrimRight(TextOf(field)).View());
      });
      (kind == 'P' ? d.hasNames : d.hasUnits) = true;
      break;
    case 'E':
      ForEachField(body, kAnalogChannels * 3, [&](std::size_t i, ByteView field) {
        std::size_t used = 0;
        const auto value = ReadDecimal(field, used);
        if (value && used == field.size())
          d.equations[i / 3][i % 3] = *value;
        else if (!field.empty())
          ok = false;
      });
      d.hasEquations = true;
      break;
    default: {
      const auto bits = ReadBits(body);
      if (!bits) {
        ok = false;
        break;
      }
      d.bitSense = *bits;
      const ByteView title = body.Sub(kBitCount);
      d.project.Assign(TextOf(title.Sub(title[0] == ',' ? 1 : 0)).View());
      d.hasBits = true;
    }
  }
  if (!ok) result.error = AprsError::TelemetryDefinitionInvalid;
  return true;
}

void MergeAprsTelemetryDefinition(const AprsTelemetryDefinition& from, char kind, AprsTelemetryDefinition& into) {
  switch (kind) {
    case 'P':
      into.names = from.names;
      into.hasNames = true;
      break;
    case 'U':
      into.units = from.units;
      into.hasUnits = true;
      break;
    case 'E':
      into.equations = from.equations;
      into.hasEquations = true;
      break;
    case 'B':
      into.bitSense = from.bitSense;
      into.project = from.project;
      into.hasBits = true;
      break;
    default: break;
  }
}

void ScaleAprsTelemetry(AprsTelemetry& telemetry, const AprsTelemetryDefinition& definition) {
  telemetry.hasDefinition = true;
  telemetry.definition = definition;
  for (std::size_t i = 0; i < kAnalogChannels; ++i) {
    if (!telemetry.values[i]) continue;
    const double v = *telemetry.values[i];
    const auto& e = definition.equations[i];
    telemetry.scaled[i] = e[0] * v * v + e[1] * v + e[2];
  }
}

}  // namespace qw

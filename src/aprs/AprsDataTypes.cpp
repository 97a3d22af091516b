#include "aprs/AprsDataTypes.h"

#include <array>

#include "aprs/AprsDevices.h"
#include "aprs/AprsFields.h"
#include "aprs/AprsMessage.h"
#include "aprs/AprsMicE.h"
#include "aprs/AprsNmea.h"
#include "aprs/AprsObject.h"
#include "aprs/AprsPosition.h"
#include "aprs/AprsStatus.h"
#include "aprs/AprsTelemetry.h"
#include "aprs/AprsTelemetryStore.h"
#include "aprs/AprsThirdParty.h"
#include "aprs/AprsTimestamp.h"
#include "aprs/AprsUltimeter.h"
#include "aprs/AprsWeather.h"
#include "platform/Cp850.h"

namespace qw {
namespace {

void ReadPositionAt(ByteView info, std::size_t start, AprsResult& result) {
  const ByteView data = info.Sub(start);
  const std::size_t used = ReadAprsPosition(data, result);
  if (used == 0) return;
  ReadAprsPositionTail(data.Sub(used), result);
}

// ! and = : a position without timestamp, = from a station that takes messages.
void ReadPlainPosition(ByteView info, const AprsReadInput&, AprsResult& result) {
  result.messaging = info[0] == '=';
  ReadPositionAt(info, 1, result);
}

// / and @ : a position with timestamp, @ from a station that takes messages.
void ReadTimedPosition(ByteView info, const AprsReadInput&, AprsResult& result) {
  result.messaging = info[0] == '@';
  if (!ReadAprsTimestamp(info.Sub(1), result.timestamp)) {
    result.error = AprsError::TimestampInvalid;
    return;
  }
  ReadPositionAt(info, 1 + kAprsTimestampLength, result);
}

void ReadMicE(ByteView info, const AprsReadInput& input, AprsResult& result) {
  ReadAprsMicE(info, input.addresses.destination, result);
}

void ReadPositionlessWeather(ByteView info, const AprsReadInput&, AprsResult& result) {
  ReadAprsPositionlessWeather(info.Sub(1), result);
}

// The readers that need nothing but the bytes.
template <void (*kRead)(ByteView, AprsResult&)>
void Bytes(ByteView info, const AprsReadInput&, AprsResult& result) {
  kRead(info, result);
}

using T = AprsDataType;

// Longer identifiers before the shorter ones they start with.
// (+ and ., which APRS reserves for shelter and space weather data, are left out: a
// text that starts with them is no APRS packet.)
constexpr std::array<AprsDataTypeEntry, 27> kDataTypes = {{
    {"!!", T::Weather, Bytes<ReadAprsUltimeterLogging>, "Peet-Bros-Ultimeter-Wetter (Datenlogger)"_cp},
    {"!", T::Position, ReadPlainPosition, "Position ohne Zeitstempel"_cp},
    {"=", T::Position, ReadPlainPosition, "Position ohne Zeitstempel, nachrichtenfähig"_cp},
    {"/", T::Position, ReadTimedPosition, "Position mit Zeitstempel"_cp},
    {"@", T::Position, ReadTimedPosition, "Position mit Zeitstempel, nachrichtenfähig"_cp},
    {"`", T::MicE, ReadMicE, "Mic-E"_cp},
    {"'", T::MicE, ReadMicE, "Mic-E (alt)"_cp},
    {"\x1C", T::MicE, ReadMicE, "Mic-E (Rev. 0)"_cp},
    {"\x1D", T::MicE, ReadMicE, "Mic-E (Rev. 0, alt)"_cp},
    {";", T::Object, Bytes<ReadAprsObject>, "Objekt"_cp},
    {")", T::Item, Bytes<ReadAprsItem>, "Item"_cp},
    {":", T::Message, Bytes<ReadAprsMessage>, "Nachricht"_cp},
    {">", T::Status, Bytes<ReadAprsStatus>, "Status"_cp},
    {"<", T::Capabilities, Bytes<ReadAprsCapabilities>, "Fähigkeiten"_cp},
    {"?", T::Query, Bytes<ReadAprsQuery>, "Abfrage"_cp},
    {"_", T::Weather, ReadPositionlessWeather, "Wetterbericht ohne Position"_cp},
    {"$ULTW", T::Weather, Bytes<ReadAprsUltimeterPacket>, "Peet-Bros-Ultimeter-Wetter"_cp},
    {"$", T::Nmea, Bytes<ReadAprsNmea>, "GPS-Satz"_cp},
    {"[", T::Maidenhead, Bytes<ReadAprsLocatorBeacon>, "Locator-Bake"_cp},
    {"{", T::UserDefined, Bytes<ReadAprsUserDefined>, "Benutzerdefinierte Daten"_cp},
    {"}", T::ThirdParty, ReadAprsThirdParty, "Drittverkehr"_cp},
    {"T#", T::Telemetry, Bytes<ReadAprsTelemetryReport>, "Telemetrie"_cp},
    {"#", T::Other, nullptr, "Peet-Bros-U-II-Wetter"_cp},
    {"*", T::Other, nullptr, "Peet-Bros-U-II-Wetter"_cp},
    {"%", T::Other, nullptr, "Agrelo-Peilung"_cp},
    {"&", T::Other, nullptr, "Kartenobjekt (reserviert)"_cp},
    {",", T::Other, nullptr, "Testdaten"_cp},
}};

// The entries that share a first byte stand together.
constexpr bool SharedFirstBytesTogether() {
  for (std::size_t i = 0; i < kDataTypes.size(); ++i)
    for (std::size_t j = i + 2; j < kDataTypes.size(); ++j)
      if (kDataTypes[i].identifier[0] == kDataTypes[j].identifier[0] &&
          kDataTypes[j - 1].identifier[0] != kDataTypes[i].identifier[0])
        return false;
  return true;
}
static_assert(SharedFirstBytesTogether());

// For each first byte, the index of its first entry (kNone when none).
constexpr std::uint8_t kNone = 0xFF;
constexpr auto kFirst = [] {
  std::array<std::uint8_t, 256> first{};
  first.fill(kNone);
  for (std::size_t i = kDataTypes.size(); i-- > 0;)
    first[static_cast<std::uint8_t>(kDataTypes[i].identifier[0])] = static_cast<std::uint8_t>(i);
  return first;
}();

// The packet after the reader: the device its destination names, and telemetry scaled
// by what the source's definitions say.
void Complete(const AprsReadInput& input, AprsResult& result) {
  if (result.format != AprsPositionFormat::MicE) result.device = TocallDevice(input.addresses.destination);
  if (result.telemetry.present && input.telemetry != nullptr) {
    const AprsTelemetryDefinition* definition = input.telemetry->Find(input.addresses.source);
    if (definition != nullptr) ScaleAprsTelemetry(result.telemetry, *definition);
  }
}

}  // namespace

const AprsDataTypeEntry* FindAprsDataType(ByteView info) {
  if (info.empty()) return nullptr;
  const std::uint8_t c = info[0];
  for (std::size_t i = kFirst[c]; i < kDataTypes.size() && kDataTypes[i].identifier[0] == c; ++i) {
    const AprsDataTypeEntry& entry = kDataTypes[i];
    if (info.First(entry.identifier.size()).Chars() == entry.identifier) return &entry;
  }
  return nullptr;
}

std::size_t FindLateAprsPosition(ByteView info) {
  const ByteView window = info.First(kLatePositionWindow);
  for (std::size_t at = FindByte(window, '!'); at < window.size(); at = FindByte(window, '!', at + 1)) {
    AprsPositionFix fix;
    if (ParseAprsPosition(info.Sub(at + 1), fix) == AprsError::None) return at;
  }
  return info.size();
}

void DecodeAprsPacket(ByteView info, const AprsReadInput& input, AprsResult& result) {
  result = AprsResult();
  if (info.empty()) return;
  const AprsDataTypeEntry* entry = FindAprsDataType(info);
  if (entry == nullptr) {
    const std::size_t bang = FindLateAprsPosition(info);
    if (bang >= info.size()) return;
    result.type = AprsDataType::Position;
    result.typeChar = '!';
    ReadPlainPosition(info.Sub(bang), input, result);
    Complete(input, result);
    return;
  }
  result.type = entry->type;
  result.typeChar = static_cast<char>(info[0]);
  if (entry->reader != nullptr) entry->reader(info, input, result);
  // The inner packet of third-party traffic was completed with its own addresses.
  if (entry->type != AprsDataType::ThirdParty) Complete(input, result);
}

}  // namespace qw

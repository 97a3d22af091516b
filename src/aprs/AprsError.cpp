#include "aprs/AprsError.h"

#include <array>

#include "platform/Cp850.h"

namespace qw {
namespace {

struct ErrorEntry {
  AprsError error;
  std::string_view code;
  std::string_view text;  // CP850
};

// In the order of the enumeration (checked below).
constexpr std::array kErrors = {
    ErrorEntry{AprsError::None, "", ""},
    ErrorEntry{AprsError::PositionShort, "loc_short", "Position zu kurz"_cp},
    ErrorEntry{AprsError::PositionInvalid, "loc_inv", "ungültige Position"_cp},
    ErrorEntry{AprsError::SymbolTableInvalid, "sym_inv_table", "ungültige Symboltabelle"_cp},
    ErrorEntry{AprsError::CompressedShort, "comp_short", "komprimierte Position zu kurz"_cp},
    ErrorEntry{AprsError::CompressedInvalid, "comp_inv", "ungültige komprimierte Position"_cp},
    ErrorEntry{AprsError::TimestampInvalid, "timestamp_inv_loc", "ungültiger Zeitstempel"_cp},
    ErrorEntry{AprsError::MicEDestinationInvalid, "mice_inv", "ungültiges Mic-E-Ziel"_cp},
    ErrorEntry{AprsError::MicELatitudeInvalid, "mice_inv_lat", "ungültige Mic-E-Breite"_cp},
    ErrorEntry{AprsError::MicEShort, "mice_short", "Mic-E-Daten zu kurz"_cp},
    ErrorEntry{AprsError::MicELongitudeInvalid, "mice_inv_info", "ungültige Mic-E-Länge"_cp},
    ErrorEntry{AprsError::ObjectShort, "obj_short", "Objekt zu kurz"_cp},
    ErrorEntry{AprsError::ObjectStateInvalid, "obj_inv", "ungültiges Objekt (weder * noch _ nach dem Namen)"_cp},
    ErrorEntry{AprsError::ObjectTimestampInvalid, "timestamp_inv_obj", "Objekt ohne gültigen Zeitstempel"_cp},
    ErrorEntry{AprsError::ItemNameInvalid, "item_inv", "ungültiges Objekt (Name des Items)"_cp},
    ErrorEntry{AprsError::MessageAddresseeInvalid, "msg_inv", "ungültige Nachricht (Empfängerfeld)"_cp},
    ErrorEntry{AprsError::TelemetrySequenceInvalid, "tlm_inv", "ungültige Telemetrie (Folgenummer)"_cp},
    ErrorEntry{AprsError::TelemetryValueInvalid, "tlm_inv_value", "ungültige Telemetrie (Wert)"_cp},
    ErrorEntry{AprsError::TelemetryDefinitionInvalid, "tlm_def_inv", "ungültige Telemetrie-Definition"_cp},
    ErrorEntry{AprsError::WeatherTimestampInvalid, "timestamp_inv_wx", "Wetterbericht ohne gültigen Zeitstempel"_cp},
    ErrorEntry{AprsError::WeatherEmpty, "wx_empty", "Wetterbericht ohne Werte"_cp},
    ErrorEntry{AprsError::UltimeterInvalid, "wx_ultimeter_inv", "Ultimeter-Wetterdaten ohne Werte"_cp},
    ErrorEntry{AprsError::NmeaChecksumInvalid, "nmea_inv_cksum", "NMEA-Prüfsumme falsch"_cp},
    ErrorEntry{AprsError::NmeaNoFix, "nmea_nofix", "NMEA-Satz ohne gültige Position"_cp},
    ErrorEntry{AprsError::ThirdPartyHeaderInvalid, "tp_inv", "ungültiger Drittverkehr-Kopf"_cp},
    ErrorEntry{AprsError::ThirdPartyTooDeep, "tp_too_deep", "Drittverkehr zu tief verschachtelt"_cp},
    ErrorEntry{AprsError::QueryUnclosed, "query_inv", "ungültige Abfrage (ohne abschließendes ?)"_cp},
    ErrorEntry{AprsError::LocatorInvalid, "locator_inv", "ungültiger Locator"_cp},
    ErrorEntry{AprsError::TelemetryValueNotNumber, "tlm_value_skipped",
               "ein Telemetriewert ist keine Zahl und wurde übergangen"_cp},
    ErrorEntry{AprsError::TelemetryNoValues, "tlm_no_values", "Telemetrie ohne Werte"_cp},
};

constexpr bool InEnumerationOrder() {
  for (std::size_t i = 0; i < kErrors.size(); ++i)
    if (static_cast<std::size_t>(kErrors[i].error) != i) return false;
  return static_cast<std::size_t>(AprsError::TelemetryNoValues) + 1 == kErrors.size();
}
static_assert(InEnumerationOrder(), "one entry for each AprsError, in its order");

const ErrorEntry& EntryOf(AprsError error) {
  const auto index = static_cast<std::size_t>(error);
  return index < kErrors.size() ? kErrors[index] : kErrors[0];
}

}  // namespace

std::string_view AprsErrorCode(AprsError error) { return EntryOf(error).code; }

std::string_view AprsErrorText(AprsError error) { return EntryOf(error).text; }

}  // namespace qw

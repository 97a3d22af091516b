#pragma once
// What can be wrong with an APRS packet, as a code: a stable name for programs (the
// JSON output's "error" and "warning", named in the way perl-aprs-fap names its result
// codes) and a German text for the screen. An error means the packet could not be
// read; a warning means it was read, but a part of it was not.

#include <cstdint>
#include <string_view>

namespace qw {

enum class AprsError : std::uint8_t {
  None,
  // Errors: the packet is not read.
  PositionShort,
  PositionInvalid,
  SymbolTableInvalid,
  CompressedShort,
  CompressedInvalid,
  TimestampInvalid,
  MicEDestinationInvalid,
  MicELatitudeInvalid,
  MicEShort,
  MicELongitudeInvalid,
  ObjectShort,
  ObjectStateInvalid,
  ObjectTimestampInvalid,
  ItemNameInvalid,
  MessageAddresseeInvalid,
  TelemetrySequenceInvalid,
  TelemetryValueInvalid,
  TelemetryDefinitionInvalid,
  WeatherTimestampInvalid,
  WeatherEmpty,
  UltimeterInvalid,
  NmeaChecksumInvalid,
  NmeaNoFix,
  ThirdPartyHeaderInvalid,
  ThirdPartyTooDeep,
  QueryUnclosed,
  LocatorInvalid,
  // Warnings: the packet is read, this part of it is not.
  TelemetryValueNotNumber,
  TelemetryNoValues,
};

// The stable code ("mice_short"); empty for None.
std::string_view AprsErrorCode(AprsError error);

// The German text for the screen (CP850); empty for None.
std::string_view AprsErrorText(AprsError error);

}  // namespace qw

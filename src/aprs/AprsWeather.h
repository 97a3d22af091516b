#pragma once
// APRS weather: the fields after a position with the weather symbol, and the
// positionless report _MMDDHHMMcxxxsxxx... Wind in mph and temperature in Fahrenheit
// as sent are converted to km/h and degrees Celsius, rain from hundredths of an inch
// to millimetres, pressure from tenths of hPa.

#include <cstddef>

#include "aprs/AprsResult.h"
#include "support/ByteView.h"

namespace qw {

// Reads weather fields from the start of `data` into result.weather; `windSeen` tells
// that wind direction and speed came before (so an 's' field is snowfall). Returns the
// bytes taken, the software letters after the fields included.
std::size_t ReadAprsWeatherFields(ByteView data, AprsResult& result, bool windSeen);

// The positionless report: `data` starts after the '_'.
void ReadAprsPositionlessWeather(ByteView data, AprsResult& result);

}  // namespace qw

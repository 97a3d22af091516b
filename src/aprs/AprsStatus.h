#pragma once
// The APRS types that carry a text: status reports (>, with a timestamp, a Maidenhead
// locator and symbol, a beam heading and power ^HP), capabilities (<), queries (?),
// the Maidenhead locator beacon ([) and user-defined data ({).

#include "aprs/AprsResult.h"
#include "support/ByteView.h"

namespace qw {

// Each `info` starts with its data type byte.
void ReadAprsStatus(ByteView info, AprsResult& result);
void ReadAprsCapabilities(ByteView info, AprsResult& result);
void ReadAprsQuery(ByteView info, AprsResult& result);
void ReadAprsLocatorBeacon(ByteView info, AprsResult& result);
void ReadAprsUserDefined(ByteView info, AprsResult& result);

// Sets the position of `result` to the centre of `locator` with the square's size as
// its resolution; false when it is no locator.
bool SetLocatorPosition(std::string_view locator, AprsResult& result);

}  // namespace qw

#pragma once
// The heard list as text rows (CP850), for the window and for HEARD.TXT. At 80 columns
// a row holds the call, port, last and first heard, frames, bytes, the frame kinds, how
// it was heard and the distance; from 132 columns the PIDs, the position, the symbol and
// the device follow (the distance only with a home locator; the first-heard time only
// where the device keeps 24 columns).

#include <optional>
#include <string>

#include "aprs/Maidenhead.h"
#include "heard/HeardStation.h"

namespace qw {

std::string HeardHeading(int width, bool home);
std::string HeardRow(const HeardStation& station, int width, const std::optional<GeoPoint>& home);

// Parts of a row, shared with the HTML index.
std::string HeardKinds(const HeardStation& station);     // "I S U UI"
std::string HeardPids(const HeardStation& station);      // "F0 CC"
std::string HeardHow(const HeardStation& station);       // "direkt", "via DB0HAM DB0KI"
std::string HeardClock(ReceptionTime when);              // local "HH:MM:SS"
std::string HeardDateTime(ReceptionTime when);           // local "DD.MM.YY HH:MM:SS"
std::string HeardPosition(const HeardStation& station);  // "53°33.20'N 009°59.50'E", or empty
std::string HeardDistance(const HeardStation& station, const std::optional<GeoPoint>& home);  // "12.3 km 245°"

}  // namespace qw

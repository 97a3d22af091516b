#pragma once
// Maidenhead locators (JO43, JO43AA, JO43AA12 ...) and great-circle distance and
// bearing between two positions.

#include <optional>
#include <string_view>

#include "support/ShortText.h"

namespace qw {

struct GeoPoint {
  double latitude = 0;   // degrees, north positive
  double longitude = 0;  // degrees, east positive
};

// The centre of the locator's square (2, 4, 6 or 8 characters, letters in either
// case); nothing when the text is no locator.
std::optional<GeoPoint> LocatorCentre(std::string_view locator);

// The six-character locator of a position.
ShortText LocatorOf(GeoPoint point);

// Great-circle distance in km (mean earth radius) and initial bearing in degrees
// (0..360, clockwise from north) from `from` to `to`.
double DistanceKm(GeoPoint from, GeoPoint to);
double BearingDeg(GeoPoint from, GeoPoint to);

}  // namespace qw

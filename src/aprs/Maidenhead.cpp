#include "aprs/Maidenhead.h"

#include <cmath>
#include <numbers>

namespace qw {
namespace {

constexpr double kEarthRadiusKm = 6371.0;

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

}  // namespace

std::optional<GeoPoint> LocatorCentre(std::string_view locator) {
  const std::size_t n = locator.size();
  if (n < 2 || n > 8 || n % 2 != 0) return std::nullopt;
  double lon = -180, lat = -90;
  double lonSize = 20, latSize = 10;
  for (std::size_t pair = 0; pair < n / 2; ++pair) {
    const char a = Upper(locator[2 * pair]);
    const char b = Upper(locator[2 * pair + 1]);
    int x, y, base;
    if (pair % 2 == 0) {
      // Fields (A..R) first, then subsquares (A..X).
      base = pair == 0 ? 18 : 24;
      x = a - 'A';
      y = b - 'A';
    } else {
      base = 10;
      x = a - '0';
      y = b - '0';
    }
    if (x < 0 || x >= base || y < 0 || y >= base) return std::nullopt;
    if (pair > 0) {
      lonSize /= base;
      latSize /= base;
    }
    lon += x * lonSize;
    lat += y * latSize;
  }
  return GeoPoint{lat + latSize / 2, lon + lonSize / 2};
}

ShortText LocatorOf(GeoPoint point) {
  double lon = std::fmin(std::fmax(point.longitude + 180.0, 0.0), 359.99999);
  double lat = std::fmin(std::fmax(point.latitude + 90.0, 0.0), 179.99999);
  ShortText text;
  text += static_cast<char>('A' + static_cast<int>(lon / 20));
  text += static_cast<char>('A' + static_cast<int>(lat / 10));
  lon = std::fmod(lon, 20);
  lat = std::fmod(lat, 10);
  text += static_cast<char>('0' + static_cast<int>(lon / 2));
  text += static_cast<char>('0' + static_cast<int>(lat));
  lon = std::fmod(lon, 2);
  lat = std::fmod(lat, 1);
  text += static_cast<char>('a' + static_cast<int>(lon * 12));
  text += static_cast<char>('a' + static_cast<int>(lat * 24));
  return text;
}

double DistanceKm(GeoPoint from, GeoPoint to) {
  const double p1 = Radians(from.latitude), p2 = Radians(to.latitude);
  const double dp = p2 - p1, dl = Radians(to.longitude - from.longitude);
  const double h =
      std::sin(dp / 2) * std::sin(dp / 2) + std::cos(p1) * std::cos(p2) * std::sin(dl / 2) * std::sin(dl / 2);
  return 2 * kEarthRadiusKm * std::asin(std::sqrt(std::fmin(1.0, h)));
}

double BearingDeg(GeoPoint from, GeoPoint to) {
  const double p1 = Radians(from.latitude), p2 = Radians(to.latitude);
  const double dl = Radians(to.longitude - from.longitude);
  const double y = std::sin(dl) * std::cos(p2);
  const double x = std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl);
  const double degrees = std::atan2(y, x) * 180.0 / std::numbers::pi;
  return std::fmod(degrees + 360.0, 360.0);
}

}  // namespace qw

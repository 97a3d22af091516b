#pragma once
// JsonHeardWriter: the "heard" object of the machine-readable output, one station of the
// heard list, written when the station is first heard, when its position changes, and at
// most once a minute otherwise (README, "Machine-readable output"). Members:
//   type "heard", time (of the frame that told), source (this receiver), event ("new",
//   "position", "update"), call, port, port_name (when the port has a name), first, last (ISO 8601 UTC), frames, bytes,
//   kinds {i, s, u, ui}, pids (numbers), direct (frames heard straight from it), via
//   (the digipeaters of the last frame heard through them, or null), repeated, and when
//   known lat, lon (signed decimal degrees), symbol (table and code), device; distance
//   (km) and bearing (degrees) from MyLocator when it is set.

#include <optional>
#include <string>
#include <string_view>

#include "aprs/Maidenhead.h"
#include "heard/HeardList.h"
#include "output/JsonWriter.h"

namespace qw {

class JsonHeardWriter {
 public:
  explicit JsonHeardWriter(std::string receiver) : receiver_(std::move(receiver)) {}
  // The object, valid until the next call.
  // `portName`: the name of the station's port (empty: none).
  std::string_view Station(const HeardStation& station, HeardChange change, ReceptionTime when,
                           const std::optional<GeoPoint>& home, std::string_view portName = {});

 private:
  std::string receiver_;
  JsonBuffer buffer_;
  JsonWriter writer_{buffer_};
};

}  // namespace qw

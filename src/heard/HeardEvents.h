#pragma once
// The events the heard list publishes into the event stream (events/EventBus.h).

#include <cstdint>
#include <optional>
#include <string_view>

#include "aprs/Maidenhead.h"
#include "decode/FrameRecord.h"
#include "heard/ChannelLoad.h"
#include "heard/HeardList.h"
#include "heard/HeardStation.h"

namespace qw {

// A station that a frame created in the list, or whose entry it changed: told when it
// is first heard (New), when its APRS position changes (Position), and otherwise at
// most once a minute while it is heard (Updated).
struct StationEvent {
  const HeardStation& station;
  HeardChange change;
  ReceptionTime when;                   // the reception time of the frame that told
  const std::optional<GeoPoint>& home;  // the centre of MyLocator, when it is set
  std::string_view portName;            // the name of the station's port (empty: none)
};

// A minute of the channel load of one port that has ended: the first frame of a later
// minute came on that port.
struct LoadMinuteEvent {
  const LoadMinute& minute;
  std::uint8_t port;
  std::string_view portName;  // empty: none
};

}  // namespace qw

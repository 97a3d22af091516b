#pragma once
// The events the heard list publishes into the event stream (events/EventBus.h).

#include <cstdint>
#include <optional>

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
};

// A minute of the channel load that has ended: the first frame of a later minute came.
struct LoadMinuteEvent {
  const LoadMinute& minute;
};

}  // namespace qw

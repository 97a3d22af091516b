#pragma once
// The objects above the console that the status pages and key commands read and drive.
// Any of them may be null: the page then shows zeros, "Aus" or no spy, and the key
// that needs it changes nothing but the status page.

#include "ui/HeardView.h"
#include "ui/PidStatistics.h"
#include "ui/ReplayControl.h"
#include "ui/SpyView.h"
#include "ui/StatusCounters.h"

namespace qw {

struct MonitorViews {
  const StatusCounters* counters = nullptr;
  SpyView* spies = nullptr;
  PidStatistics* pidStatistics = nullptr;
  ReplayControl* replay = nullptr;
  HeardView* heard = nullptr;
};

}  // namespace qw

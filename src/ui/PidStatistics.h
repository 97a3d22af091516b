#pragma once
// The frame counts per PID, as status page 3 and key N show them.

#include "ui/ConsoleOutput.h"

namespace qw {

class PidStatistics {
 public:
  virtual ~PidStatistics() = default;
  // Writes "  <name>:<count>" for every PID counted so far, then one line end.
  virtual void WritePidStatistics(ConsoleOutput& out) = 0;
};

}  // namespace qw

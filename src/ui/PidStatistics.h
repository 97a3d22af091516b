#pragma once
// The frame counts per PID, as status page 3 and key N show them.

#include "ui/ConsoleOutput.h"

namespace qw {

class PidStatistics {
 public:
  virtual ~PidStatistics() = default;
  // Writes "  <name>:<count>" for every PID counted so far, then one line end.
  virtual void WritePidStatistics(ConsoleOutput& out) = 0;
  // The same counts as a table for an area of `rows` rows of `width` columns (status
  // page 3): aligned columns, no count split across rows, nothing scrolled out.
  virtual void WritePidTable(ConsoleOutput& out, int width, int rows) = 0;
};

}  // namespace qw

#pragma once
// The per-PID frame counts as one line: "  <PidName>:<count>" for every PID counted so
// far, in PID order, then a line end (the line wraps on the screen); or, for the four
// rows of the status area, as a table (WritePidTable): each count whole in a column of
// its own, so that large counts stay readable where the wrapped line would push its
// start out of the area.
//
// The counters belong to the frame pipeline above the capture, so the capture takes
// them as values: WritePidStatistics reads a plain array, and PidStatisticsView is
// the console's PidStatistics over any counter object with operator[](std::uint8_t)
// (the pipeline's PidCounters; a std::array in tests). It copies the 256 counts first,
// so one line shows one moment.

#include <array>
#include <cstddef>
#include <cstdint>

#include "ui/ConsoleOutput.h"
#include "ui/PidStatistics.h"

namespace qw {

inline constexpr std::size_t kPidCount = 256;
using PidCountArray = std::array<std::uint32_t, kPidCount>;

void WritePidStatistics(ConsoleOutput& out, const PidCountArray& counts);
// Row by row in PID order, every column as wide as the widest "<PidName>:<count>" and
// two blanks before it; rows end before the area's last column, and counts that find no
// room in `rows` rows are left out. Nothing is written after the last row (a line end
// there would scroll the first row out).
void WritePidTable(ConsoleOutput& out, const PidCountArray& counts, int width, int rows);

template <class Counters>
class PidStatisticsView : public PidStatistics {
 public:
  explicit PidStatisticsView(const Counters& counters) : counters_(counters) {}

  void WritePidStatistics(ConsoleOutput& out) override { qw::WritePidStatistics(out, Snapshot()); }
  void WritePidTable(ConsoleOutput& out, int width, int rows) override {
    qw::WritePidTable(out, Snapshot(), width, rows);
  }

 private:
  PidCountArray Snapshot() const {
    PidCountArray snapshot{};
    for (std::size_t pid = 0; pid < kPidCount; ++pid) snapshot[pid] = counters_[static_cast<std::uint8_t>(pid)];
    return snapshot;
  }

  const Counters& counters_;
};

}  // namespace qw

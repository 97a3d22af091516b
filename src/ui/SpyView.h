#pragma once
// What status page 4 and the key commands need from the spy table (which lives in the
// capture, above the console). Every call is made with the monitor lock held.

#include <cstdint>

#include "ui/ConsoleOutput.h"

namespace qw {

class SpyView {
 public:
  virtual ~SpyView() = default;
  // Number of entries of the spy table (90, or 10 when the handle limit stayed low).
  virtual int SpySlotCount() const = 0;
  // True when entry `slot` (1..SpySlotCount) holds an open spy.
  virtual bool SpyInUse(int slot) const = 0;
  // One or two lines for the spy in `slot`; nothing when the entry is free.
  virtual void WriteSpyLine(ConsoleOutput& out, int slot) = 0;
  // Number of the entry that took the last captured frame.
  virtual std::int16_t LastSpyIndex() const = 0;
  // Closes every open spy (key S switching Spy off).
  virtual void CloseAllSpies() = 0;
  // The whole spy table with heading, paged by the monitor height (key N).
  virtual void WriteSpyStatistics(ConsoleOutput& out) = 0;
};

}  // namespace qw

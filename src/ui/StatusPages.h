#pragma once
// The four status pages, written into the status area (selected and cleared already) as
// functions of the settings and the views above the console: page 1 the display
// switches, page 2 the searches, pages 1 and 2 between the row of the capture switches
// and the legend; page 3 the PID statistics and the malformed frames; page 4 the spies
// and the APRS switch.

#include <cstdint>

#include "settings/Settings.h"
#include "ui/ConsoleOutput.h"
#include "ui/MonitorViews.h"
#include "ui/ProgramIdentity.h"

namespace qw {

// The page with the PID statistics, the malformed frames and key E.
inline constexpr int kStatisticsPage = 3;
// The page of the spies and key G.
inline constexpr int kSpyPage = 4;

// The search expression being typed, if one is: the visible cursor stands at its end.
enum class InputField { Data, Header };

// What the pages show besides the settings.
struct StatusPageInput {
  const MonitorViews& views;
  const ProgramIdentity& identity;
  bool inputActive = false;
  InputField inputField = InputField::Data;
  // Page 4: the spy slot looked at first, the direction to look on for one in use (+1
  // or -1), and the number of slots.
  std::int16_t spyCursor = 1;
  int spyStep = 1;
  int spySlotCount = 0;
};

// Writes page `page` (1..4; any other number is page 1). Returns the spy slot page 4
// showed, or the cursor as it was for the other pages.
std::int16_t WriteStatusPage(ConsoleOutput& out, const Settings& settings, int page, const StatusPageInput& input);

}  // namespace qw

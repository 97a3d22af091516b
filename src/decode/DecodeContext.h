#pragma once
// What every decoder writes to and reads: the console and the settings (colours,
// ShowTCPIPHeader, ShowBCBody). Decoders keep no state between frames.

#include "settings/Settings.h"
#include "ui/ConsoleOutput.h"

namespace qw {

struct DecodeContext {
  ConsoleOutput& out;
  const Settings& settings;
};

}  // namespace qw

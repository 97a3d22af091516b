#pragma once
// What every decoder writes to and reads: the console and the settings (colours,
// ShowTCPIPHeader, ShowBCBody). Decoders keep no state between frames.

#include "settings/Settings.h"
#include "ui/ConsoleOutput.h"

namespace qw {

struct DecodeContext {
  ConsoleOutput& out;
  const Settings& settings;
  // How deep DispatchInfo is nested in itself for the current frame (inner protocols
  // re-enter it); it bounds the recursion that a crafted frame could cause.
  int nesting = 0;
};

}  // namespace qw

#pragma once
// What every decoder writes to and reads: the console, the settings (colours,
// ShowTCPIPHeader, ShowBCBody) and the record of the frame being decoded. Decoders keep
// no state between frames.
//
// A decoder reads the frame's fields from `record` (the addresses, the frame type, the
// time), never from text it parses again. A decoder's result is a small struct of
// plain fields filled by a Decode function and printed by a separate display
// function, so that other consumers (machine-readable output, the heard list) read the
// fields instead of the text.

#include "decode/FrameRecord.h"
#include "settings/Settings.h"
#include "ui/ConsoleOutput.h"

namespace qw {

class AprsTelemetryStore;

struct DecodeContext {
  ConsoleOutput& out;
  const Settings& settings;
  // How deep DispatchInfo is nested in itself for the current frame (inner protocols
  // re-enter it); it bounds the recursion that a crafted frame could cause.
  int nesting = 0;
  // The frame whose information bytes are being decoded; set by the frame pipeline for
  // each frame it shows (null when a decoder is called without one, as in some tests).
  const FrameRecord* record = nullptr;
  // The telemetry definitions heard so far (owned by the composition root); the APRS
  // display reads them for a station's reports and adds what a frame defines. May be null.
  AprsTelemetryStore* aprsTelemetry = nullptr;
};

}  // namespace qw

#pragma once
// The monitor's own lines for stored frames, as line mode shows them: the same frame
// pipeline with the settings of the working directory's Moni.Ini (the display switches,
// the searches, the colours' absence in line mode), so the past is shown as it was
// shown live. Nothing is captured, filed or recorded, and no tone sounds.

#include <string_view>

#include "aprs/AprsTelemetryStore.h"
#include "decode/DecodeContext.h"
#include "link/FramePipeline.h"
#include "link/PidCounters.h"
#include "link/ReplayRecorder.h"
#include "platform/LineModeOutput.h"
#include "platform/SoundSpeaker.h"
#include "platform/Vio.h"
#include "settings/Settings.h"
#include "ui/ConsoleOutput.h"
#include "ui/ExitRequest.h"
#include "ui/MonitorLock.h"

namespace qw {

class QueryLines {
 public:
  QueryLines(int fd, const Settings& settings);
  ~QueryLines();

  void Frame(FrameRecord& record) { pipeline_.ProcessFrame(record); }
  void Malformed(std::string_view reason, ByteView bytes) { pipeline_.ProcessMalformedFrame(reason, bytes); }
  void Finish();

 private:
  Settings settings_;
  Vio vio_;
  ConsoleOutput out_;
  LineModeOutput lines_;
  SoundSpeaker speaker_;
  AprsTelemetryStore telemetry_;
  DecodeContext ctx_;
  ExitRequest exit_;
  ReplayRecorder replay_;
  PidCounters counters_;
  MonitorLock lock_;
  FramePipeline pipeline_;
};

}  // namespace qw

#pragma once
// The frame pipeline on a memory console with everything it needs, for tests that play
// frames through it. A fixture inherits it and sets a consumer where it wants one.

#include "decode/DecodeContext.h"
#include "decode/FrameRecord.h"
#include "link/FramePipeline.h"
#include "link/PidCounters.h"
#include "link/ReplayRecorder.h"
#include "settings/Settings.h"
#include "testsupport/MemoryConsole.h"
#include "testsupport/RecordingSpeaker.h"
#include "ui/ExitRequest.h"
#include "ui/MonitorLock.h"

namespace qw::test {

struct PipelineRig {
  explicit PipelineRig(int rows = 25) : console(rows) {
    console.Out().SelectMonitorWindow(settings.Farbe_Moni_Default);
  }

  MemoryConsole console;
  Settings settings;
  DecodeContext ctx{console.Out(), settings};
  RecordingSpeaker speaker;
  ExitRequest exit;
  MonitorLock lock;
  ReplayRecorder replay{console.Out(), exit};
  PidCounters counters;
  FramePipeline pipeline{ctx, speaker, replay, counters, lock, exit};
  FrameRecord record;
};

}  // namespace qw::test

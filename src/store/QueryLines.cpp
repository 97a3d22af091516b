#include "store/QueryLines.h"

namespace qw {
namespace {

Settings Quiet(Settings settings) {
  settings.Beep = false;
  return settings;
}

}  // namespace

QueryLines::QueryLines(int fd, const Settings& settings)
    : settings_(Quiet(settings)),
      vio_(25, 80),
      out_(vio_),
      lines_(fd),
      speaker_(nullptr, -1, SoundSpeaker::Timing::None),
      ctx_{out_, settings_},
      replay_(out_, exit_),
      pipeline_(ctx_, speaker_, replay_, counters_, lock_, exit_) {
  out_.SetLineOutput(&lines_);
  out_.SelectMonitorWindow(settings_.Farbe_Moni_Default);
  ctx_.aprsTelemetry = &telemetry_;
}

QueryLines::~QueryLines() { Finish(); }

void QueryLines::Finish() { lines_.Finish(); }

}  // namespace qw

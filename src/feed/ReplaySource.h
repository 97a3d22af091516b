#pragma once
// The `replay:FILE` source: the frames of a replay file as the monitor wrote them.

#include <string>

#include "feed/FrameSource.h"
#include "feed/Pacer.h"
#include "link/ReplayReader.h"

namespace qw {

class ReplaySource : public FrameSource {
 public:
  ReplaySource(std::string path, double framesPerSecond, bool loop);
  // 0 or the OS code of opening the file.
  OsCode Open();
  Result Next(MonitorFrame& frame) override;

 private:
  std::string path_;
  Pacer pacer_;
  bool loop_;
  ReplayReader reader_;
  ReplayReader::Record record_;
  bool anyRecord_ = false;
};

}  // namespace qw

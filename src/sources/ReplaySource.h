#pragma once
// The `replay:FILE` source: the frames of a replay file as the monitor wrote them.

#include <string>

#include "link/ReplayReader.h"
#include "sources/FrameSource.h"
#include "sources/Pacer.h"

namespace qw {

class ReplaySource : public FrameSource {
 public:
  ReplaySource(std::string path, double framesPerSecond, bool loop);
  // 0 or the OS code of opening the file.
  OsCode Open();
  Result Next(FrameRecord& frame) override;

 private:
  std::string path_;
  Pacer pacer_;
  bool loop_;
  ReplayReader reader_;
  ReplayReader::Record record_;
  bool anyRecord_ = false;
};

}  // namespace qw

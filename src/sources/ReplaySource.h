#pragma once
// The `replay:FILE` source: the frames of a replay file as the monitor wrote them. A
// file that ends in the middle of a record, holds an impossible length or cannot be
// read to its end ends the source damaged, after every whole record before it.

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
  // The notice for a reading that ended at damage.
  ShortText DamageNotice(ReplayReader::Result result) const;

  std::string path_;
  Pacer pacer_;
  bool loop_;
  ReplayReader reader_;
  ReplayReader::Record record_;
  bool anyRecord_ = false;
};

}  // namespace qw

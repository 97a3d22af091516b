#pragma once
// Line mode: stdout is not a terminal. The monitor window's text goes to stdout as
// UTF-8 lines (LineModeOutput), the status area is not shown, keys come from stdin
// (byte for byte, or decoded when stdin is a terminal), and a tone rings the bell only
// where stderr is a terminal (it never goes into the output) and takes no time.

#include <memory>

#include "platform/ConsoleBackend.h"
#include "platform/KeyStreamSource.h"
#include "platform/LineModeOutput.h"
#include "platform/SoundSpeaker.h"

namespace qw {

class LineModeBackend : public ConsoleBackend {
 public:
  // Line mode on the given descriptors (stdout 1, stdin 0, stderr 2 for the program).
  LineModeBackend(int outFd, int inFd, int bellFd, int rows = 25);
  ~LineModeBackend() override;

  int Rows() const override { return rows_; }
  bool Interactive() const override { return false; }
  LineModeOutput* MonitorTextOutput() override { return &output_; }
  void MessageLine(std::string_view bytes) override { output_.WriteMessageLine(bytes); }
  void Render(const Vio& vio) override;
  void Finish(const Vio& vio) override;
  KeySource& Keys() override { return keys_; }
  Speaker& Sound() override { return speaker_; }

  LineModeOutput& Output() { return output_; }

 private:
  int rows_;
  LineModeOutput output_;
  KeyStreamSource keys_;
  std::unique_ptr<FdBell> bell_;
  SoundSpeaker speaker_;
};

}  // namespace qw

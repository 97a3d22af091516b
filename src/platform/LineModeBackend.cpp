#include "platform/LineModeBackend.h"

#include <unistd.h>

namespace qw {
namespace {

std::unique_ptr<FdBell> BellOn(int fd) { return isatty(fd) ? std::make_unique<FdBell>(fd) : nullptr; }

}  // namespace

LineModeBackend::LineModeBackend(int outFd, int inFd, int bellFd, int rows)
    : rows_(rows),
      output_(outFd),
      keys_(inFd, KeyStreamSource::ModeFor(inFd)),
      bell_(BellOn(bellFd)),
      speaker_(bell_.get(), SoundSpeaker::VirtualConsoleFd(inFd), SoundSpeaker::Timing::None) {}

LineModeBackend::~LineModeBackend() { output_.Finish(); }

void LineModeBackend::Render(const Vio&) { output_.Flush(); }

void LineModeBackend::Finish(const Vio&) { output_.Finish(); }

}  // namespace qw

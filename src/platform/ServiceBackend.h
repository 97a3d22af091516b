#pragma once
// The station service's console: no terminal and nothing on stdout. The monitor window's
// text is kept by line mode's writer on a descriptor that discards it (the cursor logic
// stays that of an 80-column window), and what the window says to the user outside a
// frame's display goes to the journal's descriptor (stderr) through JournalLines; a
// pause message goes there too. No keys come (the service ends by a signal), and no tone
// sounds.

#include "platform/JournalLines.h"
#include "platform/LineModeBackend.h"

namespace qw {

class ServiceBackend : public LineModeBackend {
 public:
  // `nowhereFd` takes the monitor window's text (/dev/null), `keysFd` gives no keys
  // (/dev/null), `journalFd` is stderr.
  ServiceBackend(int nowhereFd, int keysFd, int journalFd)
      : LineModeBackend(nowhereFd, keysFd, -1), journal_(journalFd) {}

  JournalLines* Journal() override { return &journal_; }
  void MessageLine(std::string_view bytes) override {
    journal_.Write(bytes, 0);
    journal_.Write("\n", 0);
  }
  void Finish(const Vio& vio) override {
    LineModeBackend::Finish(vio);
    journal_.Finish();
  }

 private:
  JournalLines journal_;
};

}  // namespace qw

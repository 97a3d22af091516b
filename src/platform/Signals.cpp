#include "platform/Signals.h"

#include <csignal>
#include <initializer_list>

namespace qw {
namespace {

// A signal handler can reach nothing but a flag of static storage.
volatile std::sig_atomic_t terminationRequested = 0;

extern "C" void NoteTermination(int) { terminationRequested = 1; }

}  // namespace

void InstallTerminationSignals() {
  struct sigaction action {};
  action.sa_handler = NoteTermination;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
  // A pipe whose reader went away is reported by the write, not by a signal.
  std::signal(SIGPIPE, SIG_IGN);
}

bool TerminationRequested() { return terminationRequested != 0; }

}  // namespace qw

#include "platform/Signals.h"

#include <pthread.h>

#include <csignal>
#include <initializer_list>

namespace qw {
namespace {

// A signal handler can reach nothing but a flag of static storage.
volatile std::sig_atomic_t terminationRequested = 0;

volatile std::sig_atomic_t reloadRequested = 0;

extern "C" void NoteTermination(int) { terminationRequested = 1; }
extern "C" void NoteReload(int) { reloadRequested = 1; }

}  // namespace

void InstallTerminationSignals() {
  struct sigaction action {};
  action.sa_handler = NoteTermination;
  sigemptyset(&action.sa_mask);
  sigset_t ending;
  sigemptyset(&ending);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    sigaction(signal, &action, nullptr);
    sigaddset(&ending, signal);
  }
  // A parent may start the program with these blocked; a request already waiting then
  // arrives here, during the start-up, and is honoured before the link is sought.
  pthread_sigmask(SIG_UNBLOCK, &ending, nullptr);
  // A pipe whose reader went away is reported by the write, not by a signal.
  std::signal(SIGPIPE, SIG_IGN);
}

bool TerminationRequested() { return terminationRequested != 0; }

void InstallReloadSignal() {
  struct sigaction action {};
  action.sa_handler = NoteReload;
  sigemptyset(&action.sa_mask);
  sigaction(SIGHUP, &action, nullptr);
}

bool TakeReloadRequest() {
  if (reloadRequested == 0) return false;
  reloadRequested = 0;
  return true;
}

}  // namespace qw

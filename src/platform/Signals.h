#pragma once
// SIGTERM, SIGINT and SIGHUP end the program as Esc does: the handler only notes the
// request, and the main thread's key loop, which looks at it several times a second,
// ends in order so that the end hooks run and nothing is lost.

namespace qw {

// Installs the handlers (once per process).
void InstallTerminationSignals();
// True once one of the signals has arrived.
bool TerminationRequested();

}  // namespace qw

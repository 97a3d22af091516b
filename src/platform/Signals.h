#pragma once
// SIGTERM, SIGINT and SIGHUP end the program as Esc does: the handler only notes the
// request, and the main thread's key loop, which looks at it several times a second,
// ends in order so that the end hooks run and nothing is lost. In the service SIGHUP asks
// for a reload instead (systemctl reload, logrotate), which the key loop carries out.

namespace qw {

// Installs the handlers (once per process).
void InstallTerminationSignals();
// True once one of the signals has arrived.
bool TerminationRequested();
// The service's SIGHUP: a request to reopen the outputs and reload, not to end. Called
// after InstallTerminationSignals.
void InstallReloadSignal();
// True when a SIGHUP has arrived since the last call (and takes it).
bool TakeReloadRequest();

}  // namespace qw

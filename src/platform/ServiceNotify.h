#pragma once
// Tells the service manager that started the program (systemd, through $NOTIFY_SOCKET)
// how the service stands: ready once the sources are open and the outputs ready,
// reloading and stopping, and the watchdog's keep-alive while the main loop turns. Without
// a service manager (no $NOTIFY_SOCKET) every call does nothing.

#include <chrono>
#include <string_view>

namespace qw {

class ServiceNotify {
 public:
  ServiceNotify();
  // Whether a service manager listens.
  bool Listening() const { return listening_; }
  void Ready();
  // Told before a reload (SIGHUP) and Ready() again after it.
  void Reloading();
  void Stopping();
  // A one-line status that `systemctl status` shows.
  void Status(std::string_view text);
  // The main loop's turn: the watchdog is kept alive, at half its interval (nothing when
  // the unit has no WatchdogSec=).
  void Alive();

 private:
  bool listening_ = false;
  std::chrono::steady_clock::duration watchdogEvery_{};
  std::chrono::steady_clock::time_point lastAlive_{};
};

}  // namespace qw

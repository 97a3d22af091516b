#include "platform/ServiceNotify.h"

#include <systemd/sd-daemon.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace qw {

ServiceNotify::ServiceNotify() {
  const char* socket = std::getenv("NOTIFY_SOCKET");
  listening_ = socket != nullptr && socket[0] != '\0';
  std::uint64_t usec = 0;
  if (listening_ && sd_watchdog_enabled(0, &usec) > 0 && usec > 0) watchdogEvery_ = std::chrono::microseconds(usec / 2);
}

void ServiceNotify::Ready() {
  if (listening_) sd_notify(0, "READY=1");
}

void ServiceNotify::Reloading() {
  if (!listening_) return;
  // The manager reads the monotonic time to tell this reload from an earlier one.
  const auto now =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch());
  sd_notify(0, ("RELOADING=1\nMONOTONIC_USEC=" + std::to_string(now.count())).c_str());
}

void ServiceNotify::Stopping() {
  if (listening_) sd_notify(0, "STOPPING=1");
}

void ServiceNotify::Status(std::string_view text) {
  if (listening_) sd_notify(0, ("STATUS=" + std::string(text)).c_str());
}

void ServiceNotify::Alive() {
  if (!listening_ || watchdogEvery_ == std::chrono::steady_clock::duration{}) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastAlive_ < watchdogEvery_) return;
  lastAlive_ = now;
  sd_notify(0, "WATCHDOG=1");
}

}  // namespace qw

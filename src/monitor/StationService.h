#pragma once
// StationService: what `quelwick --service` does at the points of a run. It tells systemd
// that the service is ready once the sources are open, keeps the watchdog alive while the
// main loop turns, and on SIGHUP (systemctl reload, logrotate) reopens the output files,
// so that a file renamed away is followed by a new one, without a frame lost.

#include "monitor/Monitor.h"
#include "platform/ServiceNotify.h"

namespace qw {

class StationService : public ServiceHooks {
 public:
  // `output`: the machine-readable output whose files a reload reopens, or null.
  explicit StationService(MachineOutput* output) : output_(output) {}

  void Ready() override;
  void Turn() override { notify_.Alive(); }
  void Reload() override;
  void Stopping() override { notify_.Stopping(); }

 private:
  MachineOutput* output_;
  ServiceNotify notify_;
};

}  // namespace qw

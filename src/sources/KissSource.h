#pragma once
// The KISS sources, `kiss-tcp:HOST:PORT` and `kiss-serial:DEVICE[:BAUD]`: the data
// frames a KISS TNC or soundmodem receives, each decoded and formatted with its KISS
// port as the header's port prefix and the time of its arrival as trailer.
//
// The first connection is made by Open, before the monitor starts, so that a wrong
// address or device is reported at once. When the TNC goes away later (the TCP
// connection ends, the serial adapter is unplugged) the source tells the user and
// tries again after a growing pause (1, 2, 4, 8, 16, 30, 30 ... s), for as long as the
// program runs; a connection that brought a frame, or that lasted as long as the
// longest pause, starts the pauses again at the first. Stop ends every wait at once.
//
// Frames with other KISS commands than data are not frames for a monitor and are
// passed over; data frames that are malformed (see Ax25Frame.h and KissFraming.h) are
// reported (FrameSource.h) and left out. I and S frames of a link heard set up with SABME are decoded
// modulo 128 (LinkModulusTable.h).

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "ax25/KissFraming.h"
#include "ax25/LinkModulusTable.h"
#include "sources/FrameSource.h"
#include "sources/KissLink.h"
#include "support/ReconnectPause.h"

namespace qw {

using KissReconnectPause = ReconnectPause;

struct KissSourceOptions {
  int firstPauseMs = 1000;
  int longestPauseMs = 30000;
};

class KissSource : public FrameSource {
 public:
  explicit KissSource(std::unique_ptr<KissLink> link, KissSourceOptions options = {});

  // The first connection; false with a message for the user in `error`.
  bool Open(std::string& error);
  Result Next(FrameRecord& frame) override;
  void Stop() override;
  bool Live() const override { return true; }

 private:
  // Waits and tries again until connected (true) or stopped (false).
  bool Reconnect();
  void Connected();
  void ConnectionLost(const std::string& reason);
  std::string PauseText() const;
  bool Decode(FrameRecord& frame);

  std::unique_ptr<KissLink> link_;
  std::string name_;  // "KISS 127.0.0.1:8001", the start of every notice
  KissWakeup wakeup_;
  KissDecoder decoder_;
  // Kept across reconnects: the links on the air go on while the TNC is away.
  LinkModulusTable links_;
  KissReconnectPause pause_;
  int pauseMs_ = 0;  // the pause before the coming attempt
  bool connected_ = false;
  bool connectedNotice_ = false;  // the first connection's notice waits for Next
  bool frameSinceConnect_ = false;
  std::chrono::steady_clock::time_point connectedAt_;
  std::array<std::uint8_t, 4096> buffer_{};
  std::size_t filled_ = 0;
  std::size_t position_ = 0;
};

}  // namespace qw

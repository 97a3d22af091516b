#pragma once
// LinkSource: what the sources that read a receiver over a KissLink share (a KISS TNC on
// TCP or a serial line, an AGWPE server on TCP): the connection and keeping it up. The
// protocol on the link is the subclass's: it starts afresh on each connection (and may
// write what the peer must hear first) and turns the bytes into frames.
//
// The first connection is made by Open, before the monitor starts, so that a wrong
// address or device is reported at once. When the peer goes away later (the TCP
// connection ends, the serial adapter is unplugged) the source tells the user and
// tries again after a growing pause (1, 2, 4, 8, 16, 30, 30 ... s), for as long as the
// program runs (each connection's notice names what a linked device led to, and says so
// when that changed); a connection that brought a frame, or that lasted as long as the
// longest pause, starts the pauses again at the first. Stop ends every wait at once.
// I and S frames of a link heard set up with SABME are decoded modulo 128
// (LinkModulusTable.h); the table is kept across reconnects, as the links on the air go
// on while the receiver is away.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ax25/LinkModulusTable.h"
#include "platform/Clock.h"
#include "sources/FrameSource.h"
#include "sources/KissLink.h"
#include "support/ByteView.h"
#include "support/ReconnectPause.h"

namespace qw {

struct LinkSourceOptions {
  int firstPauseMs = 1000;
  int longestPauseMs = 30000;
};

class LinkSource : public FrameSource {
 public:
  // `kind` starts every notice (" KISS 127.0.0.1:8001: verbunden"); `peer` names what
  // the first connection failed to reach ("KISS TNC").
  LinkSource(std::unique_ptr<KissLink> link, std::string_view kind, std::string_view peer, LinkSourceOptions options);

  // The first connection; false with a message for the user in `error`.
  bool Open(std::string& error);
  Result Next(FrameRecord& frame) final;
  void Stop() final;
  bool Live() const final { return true; }

 protected:
  enum class Decoded { Frame, NeedBytes, Broken };

  // Each connection begins here, before its first read: the decoding starts afresh, and
  // what the peer must hear first is written to `link`. False with the reason: the
  // connection is given up (and tried again).
  virtual bool Begin(KissLink& link, const KissWakeup& wakeup, std::string& reason) = 0;
  // Takes bytes from `bytes` at `position` (and moves it on) until a frame is complete
  // in `frame` (Frame), or the bytes are used up (NeedBytes), or the stream cannot be
  // followed any more (Broken, with the reason; the connection is dropped).
  virtual Decoded Decode(ByteView bytes, std::size_t& position, FrameRecord& frame, std::string& reason) = 0;

  LinkModulusTable& Links() { return links_; }
  // The time of day of the frames, worked out once per second.
  SecondClock* Clock() { return &clock_; }

 private:
  // Opens the link and begins the protocol; false with the reason.
  bool Connect(std::string& reason);
  // Waits and tries again until connected (true) or stopped (false).
  bool Reconnect();
  void ConnectionLost(const std::string& reason);
  std::string PauseText() const;
  // " KISS /tmp/kisstnc (pts/5): verbunden", after a notice of a target that changed
  // since the connection before.
  void NoticeConnected();

  std::unique_ptr<KissLink> link_;
  std::string name_;  // "KISS 127.0.0.1:8001", the start of every notice
  std::string peer_;
  KissWakeup wakeup_;
  LinkModulusTable links_;
  SecondClock clock_;
  ReconnectPause pause_;
  int pauseMs_ = 0;  // the pause before the coming attempt
  bool connected_ = false;
  bool connectedNotice_ = false;  // the first connection's notice waits for Next
  std::string lastTarget_;        // the link's target at the connection before
  bool frameSinceConnect_ = false;
  std::chrono::steady_clock::time_point connectedAt_;
  std::array<std::uint8_t, 4096> buffer_{};
  std::size_t filled_ = 0;
  std::size_t position_ = 0;
};

}  // namespace qw

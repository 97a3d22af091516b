#pragma once
// The `agw:HOST:PORT` source: the raw monitoring of an AGWPE server (Direwolf serves
// AGWPE on TCP port 8000, as do the UZ7HO soundmodem and QtSoundModem). On each
// connection the source asks for raw frames (a 'k' frame); from then on the server
// sends every frame it receives on every radio port as a 'K' frame, whose data is a
// KISS-like byte and the AX.25 frame. Each is decoded and formatted with the AGW port
// (from 0, as KISS ports are) as the header's port prefix and the time of its arrival
// as trailer. Frames of other kinds are passed over; malformed frames are reported
// (FrameSource.h) and left out. The connection, and connecting again when the server
// goes away, is LinkSource's; a server out of step with the stream (a data length no
// frame has) is treated as gone.

#include <memory>
#include <string>

#include "ax25/AgwFraming.h"
#include "sources/LinkSource.h"

namespace qw {

class AgwSource : public LinkSource {
 public:
  explicit AgwSource(std::unique_ptr<KissLink> link, LinkSourceOptions options = {});

 private:
  bool Begin(KissLink& link, const KissWakeup& wakeup, std::string& reason) override;
  Decoded Decode(ByteView bytes, std::size_t& position, FrameRecord& frame, std::string& reason) override;
  // A 'K' frame's AX.25 frame into `frame`; false when it is malformed (reported).
  bool TakeRawFrame(FrameRecord& frame);

  AgwDecoder decoder_;
};

}  // namespace qw

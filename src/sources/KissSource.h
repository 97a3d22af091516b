#pragma once
// The KISS sources, `kiss-tcp:HOST:PORT` and `kiss-serial:DEVICE[:BAUD]`: the data
// frames a KISS TNC or soundmodem receives, each decoded and formatted with its KISS
// port as the header's port prefix and the time of its arrival as trailer. The
// connection, and connecting again when the TNC goes away, is LinkSource's.
//
// Frames with other KISS commands than data are not frames for a monitor and are
// passed over; data frames that are malformed (see Ax25Frame.h and KissFraming.h) are
// reported (FrameSource.h) and left out.

#include <memory>
#include <string>

#include "ax25/KissFraming.h"
#include "sources/LinkSource.h"

namespace qw {

using KissReconnectPause = ReconnectPause;
using KissSourceOptions = LinkSourceOptions;

class KissSource : public LinkSource {
 public:
  explicit KissSource(std::unique_ptr<KissLink> link, KissSourceOptions options = {});

 private:
  bool Begin(KissLink& link, const KissWakeup& wakeup, std::string& reason) override;
  Decoded Decode(ByteView bytes, std::size_t& position, FrameRecord& frame, std::string& reason) override;

  KissDecoder decoder_;
};

}  // namespace qw

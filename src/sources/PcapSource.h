#pragma once
// The `pcap:FILE` source: the AX.25 frames of a capture file, pcap or pcapng (a classic
// pcap file is read by PcapFileReader, everything else by libpcap), of link type 3 (LINKTYPE_AX25: the frame from the
// first address to the end of the information field) or 202 (LINKTYPE_AX25_KISS: the same after a KISS command byte,
// whose port becomes the header's port prefix and whose non-data commands are passed over). Each frame's reception time
// is the time stamp of its record, and its header carries that local time as trailer time. I and S frames of a link set
// up with SABME earlier in the file are decoded modulo 128 (LinkModulusTable.h).
//
// Records that are no frame the monitor can show are reported as malformed
// (FrameSource.h) and left out: those the decoder refuses, those the capture cut short (captured length below
// the frame's length), and those longer than a frame record holds. A read error in
// the middle of the file (a cut-off last record) ends the source damaged, with a
// notice.

#include <cstdint>
#include <string>

#include "ax25/LinkModulusTable.h"
#include "platform/Clock.h"
#include "sources/FrameSource.h"
#include "sources/Pacer.h"
#include "sources/PcapFileReader.h"

struct pcap;
struct timeval;

namespace qw {

inline constexpr int kLinkTypeAx25 = 3;
inline constexpr int kLinkTypeAx25Kiss = 202;

class PcapSource : public FrameSource {
 public:
  PcapSource(std::string path, double framesPerSecond, bool loop);
  ~PcapSource() override;
  PcapSource(const PcapSource&) = delete;
  PcapSource& operator=(const PcapSource&) = delete;

  // Opens the file; false with a message for the user in `error` (not readable, not a
  // capture, or of another link type).
  bool Open(std::string& error);
  Result Next(FrameRecord& frame) override;
  int LinkType() const { return linkType_; }

 private:
  void Close();
  bool Opened() const { return file_.IsOpen() || pcap_ != nullptr; }
  // Reads to the next frame to show, from a classic pcap file through PcapFileReader or
  // from any other capture through libpcap: true with the frame, false at the end of the
  // file (or where it is damaged: EndDamaged was called then).
  bool NextFromOwnReader(FrameRecord& frame);
  bool NextFromLibpcap(FrameRecord& frame);
  // The frame of one record, or false when it is none to show.
  bool Take(const std::uint8_t* data, std::uint32_t captured, std::uint32_t length, const timeval& stamp,
            FrameRecord& frame);

  std::string path_;
  Pacer pacer_;
  bool loop_;
  PcapFileReader file_;          // a classic pcap file
  struct pcap* pcap_ = nullptr;  // any other capture file
  int linkType_ = 0;
  bool anyFrame_ = false;   // looping again needs a frame to show
  LinkModulusTable links_;  // emptied by Open: the start of the file knows nothing of its end
  SecondClock clock_;       // capture times to local times of day
};

}  // namespace qw

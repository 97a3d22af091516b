#pragma once
// Records the raw frames a source delivers into a pcap file of link type 3
// (LINKTYPE_AX25), which Wireshark and tshark open: `--pcap-out FILE` of quelwick
// --source and of quelwick-feed. Each record's time is the frame's reception time (the
// record's time for a capture played through, the moment of reception for a live
// source; the moment of recording for a frame that carries none). Frames without
// a raw copy (from a replay file, which holds header texts) cannot be recorded and are
// passed over.
//
// The file is written through libpcap's buffered writer and flushed at most once a
// second, so a crash loses at most the last second; Close flushes the rest. A write
// error stops the recording; Failed() tells and Error() says why.
//
// OnFrame runs on the reader thread; Open, Close and the getters are for the thread
// that owns the writer, before the reader starts and after it has ended.

#include <chrono>
#include <cstdint>
#include <string>

#include "decode/FrameRecord.h"
#include "sources/SourceReader.h"

struct pcap;
struct pcap_dumper;

namespace qw {

class PcapWriter : public FrameTap {
 public:
  PcapWriter() = default;
  ~PcapWriter() override;
  PcapWriter(const PcapWriter&) = delete;
  PcapWriter& operator=(const PcapWriter&) = delete;

  // Creates (or empties) the file; false with a message for the user in `error`.
  bool Open(const std::string& path, std::string& error);
  void OnFrame(const FrameRecord& frame) override;
  // Flushes and closes; false when anything failed on the way (see Error()).
  bool Close();

  std::uint32_t Written() const { return written_; }
  bool Failed() const { return failed_; }
  const std::string& Error() const { return error_; }

 private:
  void Fail(const std::string& why);

  std::string path_;
  struct pcap* dead_ = nullptr;
  struct pcap_dumper* dumper_ = nullptr;
  std::uint32_t written_ = 0;
  bool failed_ = false;
  std::string error_;
  std::chrono::steady_clock::time_point lastFlush_;
};

}  // namespace qw

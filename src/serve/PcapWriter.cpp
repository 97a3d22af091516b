#include "serve/PcapWriter.h"

#include <pcap/pcap.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "sources/KissLink.h"
#include "sources/PcapSource.h"

namespace qw {
namespace {

constexpr int kSnapLength = 65535;
constexpr auto kFlushEvery = std::chrono::seconds(1);

}  // namespace

PcapWriter::~PcapWriter() { Close(); }

bool PcapWriter::Open(const std::string& path, std::string& error) {
  Close();
  path_ = path;
  failed_ = false;
  error_.clear();
  written_ = 0;
  dead_ = pcap_open_dead(kLinkTypeAx25, kSnapLength);
  if (!dead_) {
    error = "cannot prepare the capture file " + path;
    return false;
  }
  dumper_ = pcap_dump_open(dead_, path.c_str());
  if (!dumper_) {
    error = "cannot write capture file " + path + ": " + pcap_geterr(dead_);
    pcap_close(dead_);
    dead_ = nullptr;
    return false;
  }
  lastFlush_ = std::chrono::steady_clock::now();
  return true;
}

void PcapWriter::Fail(const std::string& why) {
  if (!failed_) error_ = "cannot write capture file " + path_ + ": " + why;
  failed_ = true;
}

void PcapWriter::OnFrame(const FrameRecord& frame) {
  if (!dumper_ || failed_ || frame.rawLength == 0) return;
  // The frame's own reception time (a capture played through keeps its times); the
  // time of recording for a frame that carries none.
  const ReceptionTime received = frame.received != ReceptionTime{} ? frame.received : std::chrono::system_clock::now();
  const auto sinceEpoch = std::chrono::duration_cast<std::chrono::microseconds>(received.time_since_epoch());
  const auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
  pcap_pkthdr header{};
  header.ts.tv_sec = static_cast<time_t>(seconds.count());
  header.ts.tv_usec = static_cast<suseconds_t>((sinceEpoch - seconds).count());
  header.caplen = frame.rawLength;
  header.len = frame.rawLength;
  pcap_dump(reinterpret_cast<u_char*>(dumper_), &header, frame.raw.data());
  ++written_;
  const auto clock = std::chrono::steady_clock::now();
  if (clock - lastFlush_ >= kFlushEvery) {
    lastFlush_ = clock;
    if (pcap_dump_flush(dumper_) != 0) Fail(KissErrnoText(errno));
  }
  if (std::FILE* file = pcap_dump_file(dumper_); file && std::ferror(file)) Fail(KissErrnoText(errno));
}

bool PcapWriter::Close() {
  if (dumper_) {
    if (pcap_dump_flush(dumper_) != 0) Fail(KissErrnoText(errno));
    pcap_dump_close(dumper_);
    dumper_ = nullptr;
  }
  if (dead_) pcap_close(dead_);
  dead_ = nullptr;
  return !failed_;
}

}  // namespace qw

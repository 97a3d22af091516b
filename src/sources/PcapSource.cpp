#include "sources/PcapSource.h"

#include <pcap/pcap.h>

#include <chrono>

#include "ax25/KissFraming.h"
#include "ax25/RawFrame.h"
#include "sources/MalformedReason.h"
#include "support/ByteView.h"

namespace qw {
namespace {

// The time stamp of a capture record.
ReceptionTime TimeOf(const timeval& stamp) {
  return ReceptionTime(std::chrono::duration_cast<ReceptionTime::duration>(std::chrono::seconds(stamp.tv_sec) +
                                                                           std::chrono::microseconds(stamp.tv_usec)));
}

}  // namespace

PcapSource::PcapSource(std::string path, double framesPerSecond, bool loop)
    : path_(std::move(path)), pacer_(framesPerSecond), loop_(loop) {}

PcapSource::~PcapSource() { Close(); }

void PcapSource::Close() {
  if (pcap_) pcap_close(pcap_);
  pcap_ = nullptr;
}

bool PcapSource::Open(std::string& error) {
  Close();
  links_.Clear();
  char message[PCAP_ERRBUF_SIZE] = {};
  pcap_ = pcap_open_offline(path_.c_str(), message);
  if (!pcap_) {
    error = "cannot read capture file " + path_ + ": " + message;
    return false;
  }
  linkType_ = pcap_datalink(pcap_);
  if (linkType_ != kLinkTypeAx25 && linkType_ != kLinkTypeAx25Kiss) {
    error = "capture file " + path_ + " has link type " + std::to_string(linkType_) +
            ", not AX.25 (3) or AX.25 with KISS byte (202)";
    Close();
    return false;
  }
  return true;
}

bool PcapSource::Take(const std::uint8_t* data, std::uint32_t captured, std::uint32_t length, const timeval& stamp,
                      FrameRecord& frame) {
  ByteView record(data, captured);
  std::uint8_t port = 0;
  if (linkType_ == kLinkTypeAx25Kiss) {
    // A record without even its KISS byte is no frame at all.
    if (record.empty()) {
      ReportMalformed(kKissByteMissing, record);
      return false;
    }
    if ((record[0] & 0x0F) != kKissDataFrame) return false;
    port = static_cast<std::uint8_t>(record[0] >> 4);
    record = record.Sub(1);
  }
  if (captured < length) {
    ReportMalformed(kRecordCutShort, record);
    return false;
  }
  if (record.size() > FrameRecord::kMaxRaw) {
    ReportMalformed(kFrameTooLong, record);
    return false;
  }
  const Ax25DecodeResult result = RawToFrameRecord(record, links_, TimeOf(stamp), frame, port, &clock_);
  if (result != Ax25DecodeResult::Ok) {
    ReportMalformed(MalformedReason(result), record);
    return false;
  }
  return true;
}

FrameSource::Result PcapSource::Next(FrameRecord& frame) {
  while (pcap_ && !stopped_) {
    pcap_pkthdr* header = nullptr;
    const u_char* data = nullptr;
    const int result = pcap_next_ex(pcap_, &header, &data);
    if (result == 1) {
      if (!Take(data, header->caplen, header->len, header->ts, frame)) continue;
      anyFrame_ = true;
      if (!pacer_.WaitNext(stopped_)) return Result::End;
      return Result::Frame;
    }
    if (result == PCAP_ERROR) {
      // A record cut short, or a read that failed: the capture is damaged there.
      EndDamaged(std::string(" pcap ") + path_ + ": " + pcap_geterr(pcap_));
      break;
    }
    // The end of the file: start again when looping, never spinning on an empty file.
    if (!loop_ || !anyFrame_) break;
    std::string error;
    if (!Open(error)) {
      Notice(" " + error);
      break;
    }
  }
  return Result::End;
}

}  // namespace qw

#include "sources/PcapSource.h"

#include <pcap/pcap.h>

#include <chrono>

#include "ax25/KissFraming.h"
#include "ax25/RawFrame.h"
#include "sources/MalformedReason.h"
#include "support/ByteView.h"
#include "support/SourceTime.h"

namespace qw {
namespace {

// The time stamp of a capture record; false for one no frame can have (libpcap hands
// on whatever a pcapng file says).
bool TimeOf(const timeval& stamp, ReceptionTime& time) {
  return SourceTimeOf(static_cast<std::int64_t>(stamp.tv_sec), static_cast<std::int64_t>(stamp.tv_usec), time);
}

}  // namespace

PcapSource::PcapSource(std::string path, double framesPerSecond, bool loop)
    : path_(std::move(path)), pacer_(framesPerSecond), loop_(loop) {}

PcapSource::~PcapSource() { Close(); }

void PcapSource::Close() {
  file_.Close();
  if (pcap_) pcap_close(pcap_);
  pcap_ = nullptr;
}

bool PcapSource::Open(std::string& error) {
  Close();
  links_.Clear();
  // A classic pcap file of an AX.25 link type is read here; any other file (another
  // link type too) goes to libpcap, which reads it or tells what is wrong with it.
  if (file_.Open(path_)) {
    linkType_ = file_.LinkType();
    if (linkType_ == kLinkTypeAx25 || linkType_ == kLinkTypeAx25Kiss) return true;
    file_.Close();
  }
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
  // A time stamp outside the range is replaced by this monitor's reception time.
  ReceptionTime received;
  const bool timeReplaced = !TimeOf(stamp, received);
  if (timeReplaced) received = std::chrono::system_clock::now();
  // A record left out, with the time and port it came with.
  auto malformed = [&](std::string_view reason, ByteView bytes) {
    ReportMalformed(MalformedFrame{reason, bytes, KissPortNumber(port), received, {}});
  };
  if (linkType_ == kLinkTypeAx25Kiss) {
    // A record without even its KISS byte is no frame at all.
    if (record.empty()) {
      malformed(kKissByteMissing, record);
      return false;
    }
    if ((record[0] & 0x0F) != kKissDataFrame) {
      CountKissCommand();
      return false;
    }
    port = static_cast<std::uint8_t>(record[0] >> 4);
    record = record.Sub(1);
  }
  if (captured < length) {
    malformed(kRecordCutShort, record);
    return false;
  }
  if (record.size() > FrameRecord::kMaxRaw) {
    malformed(kFrameTooLong, record);
    return false;
  }
  const Ax25DecodeResult result = RawToFrameRecord(record, links_, received, frame, port, &clock_);
  if (result != Ax25DecodeResult::Ok) {
    malformed(MalformedReason(result), record);
    return false;
  }
  frame.timeReplaced = timeReplaced;
  return true;
}

bool PcapSource::NextFromOwnReader(FrameRecord& frame) {
  PcapRecord record;
  std::string damage;
  for (;;) {
    switch (file_.Next(record, damage)) {
      case PcapFileReader::Got::Record: {
        timeval stamp{};
        stamp.tv_sec = static_cast<decltype(stamp.tv_sec)>(record.seconds);
        stamp.tv_usec = static_cast<decltype(stamp.tv_usec)>(record.microseconds);
        if (Take(record.data, record.captured, record.length, stamp, frame)) return true;
        break;
      }
      case PcapFileReader::Got::Damaged:
        EndDamaged(std::string(" pcap ") + path_ + ": " + damage);
        Close();
        return false;
      case PcapFileReader::Got::End: return false;
    }
  }
}

bool PcapSource::NextFromLibpcap(FrameRecord& frame) {
  for (;;) {
    pcap_pkthdr* header = nullptr;
    const u_char* data = nullptr;
    const int result = pcap_next_ex(pcap_, &header, &data);
    if (result == 1) {
      if (Take(data, header->caplen, header->len, header->ts, frame)) return true;
      continue;
    }
    if (result == PCAP_ERROR) {
      // A record cut short, or a read that failed: the capture is damaged there.
      EndDamaged(std::string(" pcap ") + path_ + ": " + pcap_geterr(pcap_));
      Close();
    }
    return false;
  }
}

FrameSource::Result PcapSource::Next(FrameRecord& frame) {
  while (Opened() && !stopped_) {
    if (file_.IsOpen() ? NextFromOwnReader(frame) : NextFromLibpcap(frame)) {
      anyFrame_ = true;
      if (!pacer_.WaitNext(stopped_)) return Result::End;
      return Result::Frame;
    }
    // The end of the file (or damage, which closed it): start again when looping, never
    // spinning on an empty file.
    if (!Opened() || !loop_ || !anyFrame_) break;
    std::string error;
    if (!Open(error)) {
      Notice(" " + error);
      break;
    }
  }
  return Result::End;
}

}  // namespace qw

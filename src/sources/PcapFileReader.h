#pragma once
// PcapFileReader: the records of a classic pcap file (the format of tcpdump and
// libpcap's savefiles: a 24-byte file header, then a 16-byte header before each
// record), read in large blocks and handed out in place, without a copy per record.
// Both byte orders and both time stamp resolutions (micro- and nanoseconds) are read.
//
// Only the plain format is taken: a file that is not one (pcapng, the modified
// formats, another version), standard input ("-"), and a file that cannot be opened
// are left to libpcap, which reads them all and words their errors (Open says so).

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Syscalls.h"

namespace qw {

struct PcapRecord {
  const std::uint8_t* data = nullptr;  // the captured bytes; valid until the next Next
  std::uint32_t captured = 0;          // how many were captured
  std::uint32_t length = 0;            // the packet's length on the wire
  std::int64_t seconds = 0;            // the time stamp: seconds since 1970 (UTC)
  std::uint32_t microseconds = 0;      // and the microseconds within the second
};

class PcapFileReader {
 public:
  // No record of a capture is longer (libpcap's limit as well).
  static constexpr std::uint32_t kMaxRecord = 262144;
  static constexpr std::size_t kRecordHeaderSize = 16;

  explicit PcapFileReader(Syscalls& calls = SystemCalls()) : calls_(calls) {}
  ~PcapFileReader();
  PcapFileReader(const PcapFileReader&) = delete;
  PcapFileReader& operator=(const PcapFileReader&) = delete;

  // Opens `path` and reads its file header: true for a classic pcap file of version
  // 2.x, false (nothing open) for everything else.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  // The link type of the file header (its lower 16 bits).
  int LinkType() const { return linkType_; }

  enum class Got { Record, End, Damaged };
  // The next record; kEnd at the end of the file; kDamaged with a description in
  // `damage` when a record is cut off, longer than any record can be, or a read fails.
  Got Next(PcapRecord& record, std::string& damage) {
    // A whole record at hand, the usual case, is taken here; the rest (a refill, the
    // end, damage) in NextRead.
    if (end_ - begin_ >= kRecordHeaderSize) {
      const std::uint8_t* header = buffer_.data() + begin_;
      const std::uint32_t captured = Field(header + 8);
      if (captured <= kMaxRecord && end_ - begin_ - kRecordHeaderSize >= captured) {
        Take(header, captured, record);
        return Got::Record;
      }
    }
    return NextRead(record, damage);
  }

 private:
  // Makes at least `count` bytes available from begin_ on, reading as needed; false when
  // the file ends (or a read fails: readError_) before.
  bool Have(std::size_t count) { return end_ - begin_ >= count || Refill(count); }
  bool Refill(std::size_t count);
  Got NextRead(PcapRecord& record, std::string& damage);
  // The record whose header is at `header`, its bytes behind it; begin_ moves past it.
  void Take(const std::uint8_t* header, std::uint32_t captured, PcapRecord& record) {
    const std::uint32_t fraction = Field(header + 4);
    record.seconds = Field(header);  // unsigned: the count runs on past 2038
    record.microseconds = nanoseconds_ ? fraction / 1000 : fraction;
    record.length = Field(header + 12);
    // Bytes beyond the file's snapshot length are no part of the capture (as libpcap
    // reads such a record).
    record.captured = captured < snapLength_ ? captured : snapLength_;
    record.data = header + kRecordHeaderSize;
    begin_ += kRecordHeaderSize + captured;
  }
  std::uint32_t Field(const std::uint8_t* at) const {
    std::uint32_t v = 0;
    std::memcpy(&v, at, sizeof v);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
    return swapped_ ? __builtin_bswap32(v) : v;
  }

  Syscalls& calls_;
  int fd_ = -1;
  bool swapped_ = false;      // the file's numbers are in the other byte order
  bool nanoseconds_ = false;  // its time stamps count nanoseconds
  std::uint32_t snapLength_ = kMaxRecord;
  int linkType_ = 0;
  std::vector<std::uint8_t> buffer_;
  std::size_t begin_ = 0, end_ = 0;  // the bytes read and not handed out yet
  int readError_ = 0;                // errno of a failed read
};

}  // namespace qw

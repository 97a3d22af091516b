#include "sources/PcapFileReader.h"

#include <fcntl.h>

#include <cstring>

#include "support/ByteView.h"

namespace qw {
namespace {

constexpr std::size_t kFileHeaderSize = 24;
constexpr std::size_t kBlockSize = 64 * 1024;
// The magic number as a little-endian file holds it; a big-endian file shows it with
// its bytes swapped.
constexpr std::uint32_t kMagicMicroseconds = 0xA1B2C3D4;
constexpr std::uint32_t kMagicNanoseconds = 0xA1B23C4D;
constexpr std::uint32_t kLinkTypeMask = 0xFFFF;

constexpr std::uint32_t Swapped(std::uint32_t v) { return __builtin_bswap32(v); }

}  // namespace

PcapFileReader::~PcapFileReader() { Close(); }

void PcapFileReader::Close() {
  if (fd_ >= 0) calls_.Close(fd_);
  fd_ = -1;
  begin_ = end_ = 0;
  readError_ = 0;
}

bool PcapFileReader::Open(const std::string& path) {
  Close();
  if (path == "-") return false;
  fd_ = calls_.Open(path.c_str(), O_RDONLY, 0);
  if (fd_ < 0) {
    fd_ = -1;
    return false;
  }
  if (buffer_.empty()) buffer_.resize(kBlockSize);
  if (!Have(kFileHeaderSize)) {
    Close();
    return false;
  }
  const std::uint8_t* header = buffer_.data() + begin_;
  const std::uint32_t magic = ByteView(header, kFileHeaderSize).Le32(0);
  swapped_ = magic == Swapped(kMagicMicroseconds) || magic == Swapped(kMagicNanoseconds);
  nanoseconds_ = magic == kMagicNanoseconds || magic == Swapped(kMagicNanoseconds);
  const bool known = swapped_ || nanoseconds_ || magic == kMagicMicroseconds;
  // Version 2.x; its minor number changed nothing in the layout.
  const std::uint32_t versions = Field(header + 4);
  const std::uint32_t major = swapped_ ? versions >> 16 : versions & 0xFFFF;
  const std::uint32_t linkField = Field(header + 20);
  // A link type with flags in its upper bits (an FCS length) is libpcap's to read.
  if (!known || major != 2 || (linkField & ~kLinkTypeMask) != 0) {
    Close();
    return false;
  }
  const std::uint32_t snap = Field(header + 16);
  snapLength_ = snap == 0 || snap > kMaxRecord ? kMaxRecord : snap;
  linkType_ = static_cast<int>(linkField);
  begin_ += kFileHeaderSize;
  return true;
}

bool PcapFileReader::Refill(std::size_t count) {
  // The bytes not handed out yet move to the front; the buffer grows for a record longer
  // than it.
  std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
  end_ -= begin_;
  begin_ = 0;
  if (buffer_.size() < count) buffer_.resize(count);
  while (end_ < count) {
    const ssize_t got = calls_.Read(fd_, buffer_.data() + end_, buffer_.size() - end_);
    if (got < 0) {
      readError_ = static_cast<int>(-got);
      return false;
    }
    if (got == 0) return false;
    end_ += static_cast<std::size_t>(got);
  }
  return true;
}

PcapFileReader::Got PcapFileReader::NextRead(PcapRecord& record, std::string& damage) {
  if (fd_ < 0) return Got::End;
  auto failed = [&](std::string what) {
    damage = readError_ != 0 ? std::string("read error: ") + std::strerror(readError_) : std::move(what);
    return Got::Damaged;
  };
  if (!Have(kRecordHeaderSize)) {
    if (end_ == begin_ && readError_ == 0) return Got::End;
    return failed("the last record header is cut off (" + std::to_string(end_ - begin_) + " of 16 bytes)");
  }
  const std::uint8_t* header = buffer_.data() + begin_;
  const std::uint32_t captured = Field(header + 8);
  if (captured > kMaxRecord)
    return failed("a record of " + std::to_string(captured) + " bytes, more than any capture holds");
  if (!Have(kRecordHeaderSize + captured))
    return failed("the last record is cut off (" + std::to_string(end_ - begin_ - kRecordHeaderSize) + " of " +
                  std::to_string(captured) + " bytes)");
  Take(buffer_.data() + begin_, captured, record);
  return Got::Record;
}

}  // namespace qw

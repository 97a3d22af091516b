#include "link/ReplayReader.h"

#include <cstring>

namespace qw {

OsCode ReplayReader::Open(std::string_view path) {
  pos_ = end_ = 0;
  eof_ = truncated_ = false;
  code_ = file_.OpenRead(path);
  return code_;
}

bool ReplayReader::Fill() {
  if (eof_ || code_ != kNoError || !file_.IsOpen()) return false;
  std::size_t got = 0;
  const OsCode code = file_.Read(buffer_.data(), buffer_.size(), got);
  if (code != kNoError) {
    code_ = code;
    return false;
  }
  pos_ = 0;
  end_ = got;
  if (got == 0) eof_ = true;
  return got > 0;
}

bool ReplayReader::Take(std::uint8_t* out, std::size_t count) {
  while (count > 0) {
    if (pos_ == end_ && !Fill()) return false;
    std::size_t n = end_ - pos_;
    if (n > count) n = count;
    if (out != nullptr) {
      std::memcpy(out, buffer_.data() + pos_, n);
      out += n;
    }
    pos_ += n;
    count -= n;
  }
  return true;
}

ReplayReader::Result ReplayReader::Next(Record& record) {
  // A record that is cut off anywhere after its first byte ends the file.
  auto cutOff = [this] {
    if (code_ != kNoError) return Result::Error;
    truncated_ = true;
    return Result::End;
  };
  std::uint8_t headerLength = 0;
  if (!Take(&headerLength, 1)) return code_ != kNoError ? Result::Error : Result::End;
  std::uint8_t headerBytes[ShortText::kCapacity];
  if (!Take(headerBytes, headerLength)) return cutOff();
  std::uint8_t lengthBytes[4];
  if (!Take(lengthBytes, 4)) return cutOff();
  const std::uint32_t length = ByteView(lengthBytes, 4).Le32(0);
  if (length > kMaxInfo) return Result::Corrupt;
  if (!Take(record.info.data(), length)) return cutOff();
  record.header.Assign(ByteView(headerBytes, headerLength).Chars());
  record.length = static_cast<std::uint16_t>(length);
  return Result::Record;
}

}  // namespace qw

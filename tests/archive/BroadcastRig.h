#pragma once
// A broadcast reception in a fresh temporary directory: broadcast frames and PACSAT
// files built from their fields, a recording message store and fixed random draws.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "archive/BroadcastFileStore.h"
#include "archive/BroadcastRandom.h"
#include "archive/BroadcastReception.h"
#include "checksum/Crc16.h"
#include "decode/FrameRecord.h"
#include "decode/MessageHeader.h"
#include "platform/Syscalls.h"
#include "settings/Settings.h"
#include "testsupport/CountingStatus.h"
#include "testsupport/TempDir.h"
#include "ui/StatusDisplay.h"

namespace qw {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

inline Bytes PacsatItem(std::uint16_t number, std::string_view data) {
  Bytes item;
  item.reserve(3 + data.size());
  item.push_back(static_cast<std::uint8_t>(number & 0xFF));
  item.push_back(static_cast<std::uint8_t>(number >> 8));
  item.push_back(static_cast<std::uint8_t>(data.size()));
  for (char c : data) item.push_back(static_cast<std::uint8_t>(c));
  return item;
}

inline std::string Le32(std::uint32_t value) {
  return std::string{static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
                     static_cast<char>(value >> 24)};
}

// A PACSAT file of exactly `size` bytes: a header announcing that size, then body text.
inline Bytes PacsatFile(std::uint32_t fileNumber, std::size_t size, std::string_view bid = "42DB0QWK") {
  Bytes header = Cat({{0xAA, 0x55},
                      PacsatItem(0x01, Le32(fileNumber)),
                      PacsatItem(0x04, Le32(static_cast<std::uint32_t>(size))),
                      PacsatItem(0x0B, Le32(0).substr(0, 2)),
                      PacsatItem(0x10, "DL1QW"),
                      PacsatItem(0x14, "ALL @WW"),
                      PacsatItem(0x21, bid),
                      PacsatItem(0x22, "Bahndaten\r"),
                      {0, 0, 0}});
  const auto bodyOffset = static_cast<std::uint16_t>(header.size());
  header[2 + 7 + 7 + 3] = static_cast<std::uint8_t>(bodyOffset & 0xFF);
  header[2 + 7 + 7 + 4] = static_cast<std::uint8_t>(bodyOffset >> 8);
  Bytes file = header;
  for (std::size_t i = 0; file.size() < size; ++i) file.push_back(static_cast<std::uint8_t>('a' + i % 26));
  file.resize(size);
  return file;
}

// A broadcast frame of `data`, with its check bytes (high byte first), damaged on request.
inline Bytes BroadcastFrame(std::uint32_t fileId, std::uint32_t offset, const Bytes& data, bool last = false,
                            bool damaged = false) {
  Bytes frame = {static_cast<std::uint8_t>(last ? 0x20 : 0x00),
                 static_cast<std::uint8_t>(fileId),
                 static_cast<std::uint8_t>(fileId >> 8),
                 static_cast<std::uint8_t>(fileId >> 16),
                 static_cast<std::uint8_t>(fileId >> 24),
                 0,
                 static_cast<std::uint8_t>(offset),
                 static_cast<std::uint8_t>(offset >> 8),
                 static_cast<std::uint8_t>(offset >> 16)};
  frame.insert(frame.end(), data.begin(), data.end());
  std::uint16_t crc = Crc16(0, ByteView(frame.data(), frame.size()));
  if (damaged) crc ^= 0x8001;
  frame.push_back(static_cast<std::uint8_t>(crc >> 8));
  frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
  return frame;
}

// The bytes [first, last] of a file.
inline Bytes Piece(const Bytes& file, std::size_t first, std::size_t last) {
  return Bytes(file.begin() + static_cast<std::ptrdiff_t>(first), file.begin() + static_cast<std::ptrdiff_t>(last + 1));
}

// Keeps what it was given (the data file's bytes too) and deletes the temporary files,
// as the message store does, unless it is told to fail.
class RecordingStore : public BroadcastFileStore {
 public:
  struct Call {
    std::string baseName;
    std::string receiver;
    MessageHeader header;
    std::string data;
  };
  explicit RecordingStore(std::string root) : root_(std::move(root)) {}
  StoreResult StoreMessage(const ShortText& baseName, const ShortText& receiver, MessageHeader& header) override {
    const std::string base = root_ + "/" + HostName(baseName);
    calls.push_back(
        {std::string(baseName.View()), std::string(receiver.View()), header, test::ReadFileBytes(base + ".$DT")});
    if (answer == StoreResult::Failed) return answer;
    std::error_code ignored;
    std::filesystem::remove(base + ".$DT", ignored);
    std::filesystem::remove(base + ".$WR", ignored);
    return answer;
  }
  static std::string HostName(const ShortText& name) {
    std::string host(name.View());
    for (char& c : host)
      if (c == '\\') c = '/';
    return host;
  }
  const StoreFault& LastFault() const override { return fault; }
  // Every bulletin is known when the store answers that it is.
  bool KnowsBulletin(const MessageHeader&) override { return answer == StoreResult::KnownBid; }
  std::vector<Call> calls;
  StoreResult answer = StoreResult::Stored;
  StoreFault fault{"BBS/ALL/INDEX.HTM", kErrorDiskFull};

 private:
  std::string root_;
};

// The system's file calls, each counted; the making of a data file (an open with
// O_CREAT of a ".$DT" path) and positioned writes fail with the errno set for them.
class DataFileCalls : public Syscalls {
 public:
  int calls = 0;
  int createError = 0;
  int writeError = 0;

  int Open(const char* path, int flags, mode_t mode) override {
    ++calls;
    if (createError != 0 && (flags & O_CREAT) != 0 && std::string_view(path).ends_with(".$DT")) return -createError;
    return Syscalls::Open(path, flags, mode);
  }
  ssize_t WriteAt(int fd, const void* data, std::size_t count, off_t offset) override {
    ++calls;
    if (writeError != 0) return -writeError;
    return Syscalls::WriteAt(fd, data, count, offset);
  }
  ssize_t Read(int fd, void* buffer, std::size_t count) override { return Count(Syscalls::Read(fd, buffer, count)); }
  ssize_t Write(int fd, const void* data, std::size_t count) override {
    return Count(Syscalls::Write(fd, data, count));
  }
  int Truncate(int fd, off_t length) override { return Count(Syscalls::Truncate(fd, length)); }
  off_t Seek(int fd, off_t offset, int whence) override { return Count(Syscalls::Seek(fd, offset, whence)); }
  int Fstat(int fd, struct stat& info) override { return Count(Syscalls::Fstat(fd, info)); }
  int Stat(const char* path, struct stat& info) override { return Count(Syscalls::Stat(path, info)); }
  int Lstat(const char* path, struct stat& info) override { return Count(Syscalls::Lstat(path, info)); }
  int Close(int fd) override { return Count(Syscalls::Close(fd)); }
  int Rename(const char* from, const char* to) override { return Count(Syscalls::Rename(from, to)); }
  int Replace(const char* from, const char* to) override { return Count(Syscalls::Replace(from, to)); }
  int Sync(int fd) override { return Count(Syscalls::Sync(fd)); }
  int Unlink(const char* path) override { return Count(Syscalls::Unlink(path)); }
  int MakeDirectory(const char* path, mode_t mode) override { return Count(Syscalls::MakeDirectory(path, mode)); }
  int Chmod(const char* path, mode_t mode) override { return Count(Syscalls::Chmod(path, mode)); }
  int ListDirectory(const char* path, std::vector<std::string>& names) override {
    return Count(Syscalls::ListDirectory(path, names));
  }

 private:
  template <typename Result>
  Result Count(Result result) {
    ++calls;
    return result;
  }
};

// Draws the numbers it is given, then 1.
class FixedRandom : public BroadcastRandom {
 public:
  int Draw(int count) override {
    lastCount = count;
    if (draws.empty()) return 1;
    const int value = draws.front();
    draws.pop_front();
    return value;
  }
  std::deque<int> draws;
  int lastCount = 0;
};

class BroadcastRig : public ::testing::Test {
 protected:
  BroadcastRig() { sender.fromCall = "DB0QWK-12"; }

  void Receive(const Bytes& frame) { reception.ReceiveBroadcastFrame(sender, ByteView(frame.data(), frame.size())); }
  // Sends the pieces [first, last] of `file` under `fileId`, the last one flagged.
  void Send(std::uint32_t fileId, const Bytes& file, std::size_t first, std::size_t last) {
    Receive(
        BroadcastFrame(fileId, static_cast<std::uint32_t>(first), Piece(file, first, last), last + 1 == file.size()));
  }
  std::string Path(const std::string& relative) const { return dir / relative; }
  std::string Read(const std::string& relative) const { return test::ReadFileBytes(dir / relative); }
  bool Exists(const std::string& relative) const { return test::FileExists(dir / relative); }
  static std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

  // The ranges of a slot as {start, end} pairs.
  std::vector<std::pair<int, int>> RangesOf(int slot) const {
    std::vector<std::pair<int, int>> out;
    const BcSlot& s = reception.Slot(slot);
    for (std::size_t i = 0; i < s.rangeCount; ++i) out.emplace_back(s.ranges[i].start, s.ranges[i].end);
    return out;
  }

  test::TempDir dir;
  Settings settings;
  CountingStatus status;
  RecordingStore store{dir.Path()};
  FixedRandom random;
  DataFileCalls calls;
  BroadcastReception reception{settings, store, status, random, dir.Path(), calls};
  FrameRecord sender;
};

}  // namespace qw

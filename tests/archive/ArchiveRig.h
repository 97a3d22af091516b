#pragma once
// The archive in a fresh temporary directory: a bulletin-ID store and a message store
// on the memory console, a fixed day for the date indices, and helpers that write a
// message's temporary data file, read files back and check an HTML index's links.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/BidStore.h"
#include "archive/MessageStore.h"
#include "decode/MessageHeader.h"
#include "platform/Syscalls.h"
#include "settings/Settings.h"
#include "support/DateTime.h"
#include "testsupport/CountingStatus.h"
#include "testsupport/MemoryConsole.h"
#include "testsupport/TempDir.h"
#include "ui/ProgramIdentity.h"

namespace qw {

// 14 March 2026: the date indices are "20260314.htm" / ".Txt".
inline LocalTime FixedDay() { return LocalTime{2026, 3, 14, 10, 20, 30}; }

// System calls that fail on request: opens of paths containing `failPath`, closes.
class FailingCalls : public Syscalls {
 public:
  std::string failPath;
  int openError = 0;      // errno for every open of failPath
  bool readOnly = false;  // only the opens for reading fail
  int closeError = 0;     // errno for every close (the descriptor is closed anyway)
  int renameError = 0;    // errno for every rename

  int Open(const char* path, int flags, mode_t mode) override {
    const bool reading = (flags & O_ACCMODE) == O_RDONLY;
    if (openError != 0 && (!readOnly || reading) && std::string_view(path).find(failPath) != std::string_view::npos)
      return -openError;
    return Syscalls::Open(path, flags, mode);
  }
  int Close(int fd) override {
    const int result = Syscalls::Close(fd);
    return closeError != 0 ? -closeError : result;
  }
  int Rename(const char* from, const char* to) override {
    if (renameError != 0) return -renameError;
    return Syscalls::Rename(from, to);
  }
};

// The real calls, with renames and directory makings counted.
class CountingCalls : public Syscalls {
 public:
  int renames = 0;
  int makeDirectories = 0;
  int Rename(const char* from, const char* to) override {
    ++renames;
    return Syscalls::Rename(from, to);
  }
  int MakeDirectory(const char* path, mode_t mode) override {
    ++makeDirectories;
    return Syscalls::MakeDirectory(path, mode);
  }
};

// Every HREF target of an HTML file as it stands.
inline std::vector<std::string> RawLinkTargets(const std::string& html) {
  std::vector<std::string> targets;
  const std::string open = "HREF=\"";
  for (std::size_t at = html.find(open); at != std::string::npos; at = html.find(open, at + 1)) {
    const std::size_t start = at + open.size();
    const std::size_t end = html.find('"', start);
    if (end == std::string::npos) break;
    targets.push_back(html.substr(start, end - start));
  }
  return targets;
}

// Every HREF target of an HTML file, percent-decoded: the bytes of the path it names.
inline std::vector<std::string> LinkTargets(const std::string& html) {
  std::vector<std::string> targets;
  for (const std::string& raw : RawLinkTargets(html)) {
    std::string decoded;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '%' && i + 2 < raw.size()) {
        decoded.push_back(static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16)));
        i += 2;
      } else {
        decoded.push_back(raw[i]);
      }
    }
    targets.push_back(decoded);
  }
  return targets;
}

class ArchiveRig : public ::testing::Test {
 protected:
  ArchiveRig() { settings.IdxHTML = true; }

  // Writes the temporary data file baseName + ".$DT".
  void WriteData(const std::string& baseName, const std::string& bytes) const {
    std::ofstream(dir / (baseName + ".$DT"), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& relative) const { return test::ReadFileBytes(dir / relative); }
  bool Exists(const std::string& relative) const { return test::FileExists(dir / relative); }
  std::vector<std::string> List(const std::string& relative) const { return test::ListNames(dir / relative); }
  // Each link of an HTML file (relative to the directory) that reaches nothing.
  std::vector<std::string> DeadLinks(const std::string& relative) const {
    std::vector<std::string> dead;
    const std::filesystem::path base = std::filesystem::path(dir / relative).parent_path();
    for (const std::string& target : LinkTargets(Read(relative))) {
      std::error_code ignored;
      if (!std::filesystem::exists(base / target, ignored)) dead.push_back(target);
    }
    return dead;
  }

  // Files a message with the given data bytes; the header must be filled. True when it
  // was stored.
  bool Store(MessageHeader& header, const std::string& data = "body\r\n", const std::string& baseName = "$mspy$1") {
    WriteData(baseName, data);
    return store.StoreMessage(ShortText(baseName), ShortText("Moni"), header) == StoreResult::Stored;
  }

  static MessageHeader Bulletin(const std::string& bid, const std::string& board = "ALL") {
    MessageHeader h;
    h.title = "Relaisfunkabend";
    h.source = "DL1QW";
    h.destination = ShortText(board);
    h.atBbs = "EU";
    h.bid = ShortText(bid);
    h.fileSize = 123;
    h.createTime = DateToSeconds(12, 12, 26, 18, 30, 0);
    return h;
  }

  test::TempDir dir;
  Settings settings;
  MemoryConsole console;
  CountingStatus status;
  ProgramIdentity identity = ProgramIdentity::Make("Quelwick", "25.7.96");
  BidStore bids{console.Out(), dir.Path()};
  MessageStore store{settings, status, identity, bids, dir.Path(), SystemCalls(), FixedDay};
};

}  // namespace qw

#pragma once
// SpyFiles: the spy files a spy table writes to, kept open between writes in a bounded
// set of handles, each with a write buffer. A file's buffer goes to the file when it is
// full, when the file leaves the set (the least recently used one goes when the set is
// full and another is needed), and at every Flush (the monitor flushes before each
// drawing of the screen, at least every 40 ms, and closing the spies flushes and closes
// them all). A buffer of 0 bytes
// writes every piece at once.
//
// A file takes its bytes whole or not at all: a write that does not go in whole is cut
// off again (File::AppendWhole), so a spy file never ends in a part of a piece; the
// failure is told once (FileFaultReport, kind kSpy) and the next good write clears it.
//
// Files are named by their path relative to the file root ("SPY\272809.TXT"); a handle
// of the set is known by its number until the file leaves the set. No lock: the spy
// table's callers hold the monitor lock.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "capture/FileRoot.h"
#include "platform/File.h"
#include "platform/Syscalls.h"
#include "ui/FileFaultReport.h"

namespace qw {

struct SpyFileOptions {
  int handles = 1;              // spy files open at once, at least 1
  std::size_t bufferBytes = 0;  // per open file; 0 writes through
};

class SpyFiles {
 public:
  static constexpr int kNone = -1;

  SpyFiles(FileRoot& root, Syscalls& calls, SpyFileOptions options);
  SpyFiles(const SpyFiles&) = delete;
  SpyFiles& operator=(const SpyFiles&) = delete;
  ~SpyFiles();

  void SetFaultReport(FileFaultReport& faults) { faults_ = &faults; }

  // The handle of `name` when it is open in the set, else kNone.
  int Find(std::string_view name) const;
  // True when handle `handle` holds `name` (a number kept from before may have gone to
  // another file since).
  bool Holds(int handle, std::string_view name) const;
  // Opens `name` for appending (`create`: makes it, or empties it) and takes it into the
  // set, closing the least recently used file when the set is full; the handle, or kNone
  // with `code` (not told: the caller decides). A file that is open already is returned
  // as it is.
  int Open(std::string_view name, bool create, OsCode& code);

  // Appends through the buffer; false (told) when a write failed.
  bool Append(int handle, std::string_view bytes);
  // Appends at once, after what the buffer holds, whole or not at all; the code, not told.
  OsCode AppendNow(int handle, std::string_view bytes);
  // Writes the handle's buffer to its file (told on failure).
  void Flush(int handle);
  // Flushes every open file.
  void FlushAll();
  // Flushes and closes one file, or all (close results checked and told).
  void Close(int handle);
  void CloseAll();

  int OpenCount() const;

 private:
  struct Slot {
    File file;
    std::string name;  // relative to the root; empty when the slot is free
    std::string buffer;
    std::uint64_t lastUse = 0;
  };
  int TakeSlot();
  bool WriteBuffer(Slot& slot);
  void Report(const Slot& slot, OsCode code);
  void Touch(Slot& slot) { slot.lastUse = ++uses_; }

  FileRoot& root_;
  Syscalls& calls_;
  SpyFileOptions options_;
  FileFaultReport ownFaults_;
  FileFaultReport* faults_ = &ownFaults_;
  std::vector<Slot> slots_;
  // Names looked up as views, without a string made for each look.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
  };
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> byName_;
  std::uint64_t uses_ = 0;
};

}  // namespace qw

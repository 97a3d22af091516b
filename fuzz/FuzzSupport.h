#pragma once
// What the fuzz targets share: a reader that takes the input apart into the pieces a
// target drives its code with, a private scratch directory for the targets that write
// files (emptied after every input, removed when the process ends), a console that
// remembers nothing, and quiet stand-ins for the status area, the keyboard and the
// speaker.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Keyboard.h"
#include "platform/Speaker.h"
#include "platform/Vio.h"
#include "support/ByteView.h"
#include "ui/ConsoleOutput.h"
#include "ui/StatusDisplay.h"

namespace qw::fuzz {

// The input, taken from the front. Past its end every piece is empty or zero, so a
// target never needs to check what is left before it asks.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return pos_ >= size_; }
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::uint16_t Word() {
    const std::uint16_t low = Byte();
    return static_cast<std::uint16_t>(low | (Byte() << 8));
  }
  // Up to `count` bytes (fewer at the end).
  ByteView Bytes(std::size_t count) {
    const std::size_t take = count < size_ - Position() ? count : size_ - Position();
    const ByteView piece(data_ + pos_, take);
    pos_ += take;
    return piece;
  }
  // A piece whose length is the next byte.
  ByteView Piece() { return Bytes(Byte()); }
  // A piece whose length is the next word, at most `limit`.
  ByteView LongPiece(std::size_t limit) {
    const std::size_t length = Word();
    return Bytes(length < limit ? length : limit);
  }
  ByteView Rest() { return Bytes(size_ - Position()); }

 private:
  std::size_t Position() const { return pos_ < size_ ? pos_ : size_; }
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

inline std::string_view Chars(ByteView bytes) { return bytes.Chars(); }

// A directory of this process's own under the temporary folder, the file root of the
// code under test. Clear() empties it between inputs; the process's end removes it (a
// crash leaves it, with what the crashing input made).
// With FUZZ_SCRATCH_KEEP set in the environment both are left out and the directory's
// name is printed, so that one can look at what an input made (run one input, with
// -detect_leaks=0: the leak check runs an input a second time).
class ScratchDir {
 public:
  static ScratchDir& Get() {
    static ScratchDir dir;
    return dir;
  }
  const std::string& Path() const { return path_; }
  std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }
  void Clear() const {
    if (keep_) return;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(path_, ignored))
      std::filesystem::remove_all(entry.path(), ignored);
  }
  ~ScratchDir() {
    if (keep_) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

 private:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quelwick-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    path_ = pattern;
    if (keep_) std::fprintf(stderr, "scratch directory kept: %s\n", path_.c_str());
  }
  std::string path_;
  bool keep_ = std::getenv("FUZZ_SCRATCH_KEEP") != nullptr;
};

// Writes a file below the scratch directory.
inline void WriteFile(const std::string& path, ByteView bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return;
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

// A console of 25 lines whose output goes nowhere but the grid.
struct Console {
  Vio vio{25};
  ConsoleOutput out{vio};
};

class QuietStatus : public StatusDisplay {
 public:
  void DrawStatus() override {}
  void ShowPauseMessage(std::string_view) override {}
};

class NoKeys : public KeySource {
 public:
  bool KeyWaiting() override { return false; }
  int ReadKey(int) override { return -1; }
  bool Ended() const override { return true; }
};

class SilentSpeaker : public Speaker {
 public:
  void SoundTone(std::uint16_t, std::uint16_t) override {}
  void Pause(std::uint16_t) override {}
  void SetScrollLock(std::uint8_t) override {}
};

}  // namespace qw::fuzz

#pragma once
// ShortText: a byte string of at most 255 bytes, stored inline with its length.
// Assigning or appending beyond 255 bytes keeps the first 255 bytes, silently.
// The bytes are CP850; positions in the API are 0-based.
// Only the bytes up to the length mean anything: a text made at run time leaves the
// rest of its buffer unset (a constant sets it, as constant evaluation requires), and a
// copy may carry such bytes along, past its own length.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace qw {

class ShortText {
 public:
  static constexpr std::size_t kCapacity = 255;

  constexpr ShortText() {
    if (std::is_constant_evaluated())
      for (char& b : bytes_) b = 0;
  }
  constexpr ShortText(std::string_view text) : ShortText() { Assign(text); }    // NOLINT: implicit by design
  constexpr ShortText(const char* text) : ShortText(std::string_view(text)) {}  // NOLINT

  constexpr void Assign(std::string_view text) {
    length_ = 0;
    Append(text);
  }
  constexpr void Append(std::string_view text) {
    const std::size_t at = length_;
    if (text.size() <= kCapacity - at && !std::is_constant_evaluated()) {
      // The common case, one copy (a few stores for a literal).
      if (!text.empty()) std::memcpy(bytes_ + at, text.data(), text.size());
      length_ = static_cast<std::uint8_t>(at + text.size());
    } else {
      AppendCut(text);
    }
  }
  constexpr void Append(const char* data, std::size_t count) { Append(std::string_view(data, count)); }
  constexpr void Append(char c) {
    if (length_ < kCapacity) bytes_[length_++] = c;
  }
  constexpr void AppendByte(std::uint8_t b) { Append(static_cast<char>(b)); }
  // Appends the bytes that `write` puts at the pointer it is given: at most kMax bytes,
  // and `write` returns how many it wrote. For short texts built byte by byte without a
  // check per byte; near the capacity they are cut like any other append.
  template <std::size_t kMax, typename Write>
  constexpr void AppendWritten(Write write) {
    const std::size_t at = length_;
    if (kMax <= kCapacity - at) {
      length_ = static_cast<std::uint8_t>(at + write(bytes_ + at));
    } else {
      char spare[kMax]{};
      const std::size_t count = write(spare);
      Append(spare, count);
    }
  }
  constexpr ShortText& operator+=(std::string_view text) {
    Append(text);
    return *this;
  }
  constexpr ShortText& operator+=(const ShortText& text) {
    const std::size_t at = length_;
    if (text.length_ <= kBlock && kBlock <= kCapacity - at && &text != this && !std::is_constant_evaluated()) {
      // A short text is copied as one block; the bytes past its length come along
      // into bytes past this text's new length, where nothing reads them.
      std::memcpy(bytes_ + at, text.bytes_, kBlock);
      length_ = static_cast<std::uint8_t>(at + text.length_);
    } else {
      Append(text.View());
    }
    return *this;
  }
  constexpr ShortText& operator+=(const char* text) {
    Append(std::string_view(text));
    return *this;
  }
  constexpr ShortText& operator+=(char c) {
    Append(c);
    return *this;
  }

  constexpr std::size_t Length() const { return length_; }
  constexpr std::size_t size() const { return length_; }
  constexpr bool Empty() const { return length_ == 0; }
  constexpr bool Full() const { return length_ == kCapacity; }
  constexpr void Clear() { length_ = 0; }
  // Keeps the first `count` bytes (no effect when the text is shorter).
  constexpr void Truncate(std::size_t count) {
    if (count < length_) length_ = static_cast<std::uint8_t>(count);
  }
  // Deletes `count` bytes starting at `pos` (clamped to the text).
  constexpr void Erase(std::size_t pos, std::size_t count) {
    if (pos >= length_) return;
    if (count > length_ - pos) count = length_ - pos;
    for (std::size_t i = pos; i + count < length_; ++i) bytes_[i] = bytes_[i + count];
    length_ = static_cast<std::uint8_t>(length_ - count);
  }

  constexpr char operator[](std::size_t i) const { return bytes_[i]; }
  constexpr char& operator[](std::size_t i) { return bytes_[i]; }
  // The byte at `i` as an unsigned value; 0 when `i` lies outside the text.
  constexpr std::uint8_t ByteAt(std::size_t i) const { return i < length_ ? static_cast<std::uint8_t>(bytes_[i]) : 0; }
  constexpr const char* Data() const { return bytes_; }
  constexpr std::string_view View() const { return std::string_view(bytes_, length_); }
  constexpr operator std::string_view() const { return View(); }  // NOLINT: implicit by design

  // A copy of `count` bytes from `pos` (clamped).
  constexpr ShortText Sub(std::size_t pos, std::size_t count = kCapacity) const {
    ShortText out;
    if (pos < length_) out.Append(View().substr(pos, count));
    return out;
  }

  friend constexpr bool operator==(const ShortText& a, const ShortText& b) { return a.View() == b.View(); }
  friend constexpr bool operator==(const ShortText& a, std::string_view b) { return a.View() == b; }
  friend constexpr bool operator==(const ShortText& a, const char* b) { return a.View() == std::string_view(b); }
  friend constexpr ShortText operator+(ShortText a, std::string_view b) {
    a.Append(b);
    return a;
  }
  friend constexpr ShortText operator+(ShortText a, const ShortText& b) {
    a.Append(b.View());
    return a;
  }
  friend constexpr ShortText operator+(ShortText a, const char* b) {
    a.Append(std::string_view(b));
    return a;
  }

 private:
  static constexpr std::size_t kBlock = 16;

  // Append byte by byte, cut at the capacity: for constants and for texts that do not fit.
  [[gnu::noinline]] constexpr void AppendCut(std::string_view text) {
    std::size_t count = text.size();
    if (count > kCapacity - length_) count = kCapacity - length_;
    // Copied with a local count and the length set once: a store through a char may
    // alias the length, which a byte-by-byte increment would make the compiler reload.
    char* out = bytes_ + length_;
    for (std::size_t i = 0; i < count; ++i) out[i] = text[i];
    length_ = static_cast<std::uint8_t>(length_ + count);
  }

  std::uint8_t length_ = 0;
  char bytes_[kCapacity];  // NOLINT: set up to length_ only (see above)
};

}  // namespace qw

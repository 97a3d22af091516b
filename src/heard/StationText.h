#pragma once
// StationText: a text of a heard station (its call, the digipeaters it was heard
// through, its device), sized to what it holds: up to 15 bytes inline, longer ones on
// the heap, at most 255 bytes like a ShortText (longer ones cut). 16 bytes in place of
// a ShortText's 256, for lists of a million stations.

#include <cstdint>
#include <cstring>
#include <string_view>

namespace qw {

class StationText {
 public:
  static constexpr std::size_t kCapacity = 255;

  StationText() = default;
  StationText(const StationText& other) { Assign(other.View()); }
  StationText& operator=(const StationText& other) {
    if (this != &other) Assign(other.View());
    return *this;
  }
  StationText(StationText&& other) noexcept { Take(other); }
  StationText& operator=(StationText&& other) noexcept {
    if (this != &other) {
      Free();
      Take(other);
    }
    return *this;
  }
  ~StationText() { Free(); }

  std::string_view View() const { return {OnHeap() ? heap_ : inline_, size_}; }
  bool Empty() const { return size_ == 0; }
  void Clear() {
    Free();
    size_ = 0;
  }
  void Assign(std::string_view text) {
    if (text.size() > kCapacity) text = text.substr(0, kCapacity);
    if (text == View()) return;
    Free();
    size_ = static_cast<std::uint8_t>(text.size());
    char* to = inline_;
    if (OnHeap()) to = heap_ = new char[text.size()];
    if (!text.empty()) std::memcpy(to, text.data(), text.size());
  }

 private:
  static constexpr std::size_t kInline = 15;
  bool OnHeap() const { return size_ > kInline; }
  void Free() {
    if (OnHeap()) delete[] heap_;
    size_ = 0;
  }
  void Take(StationText& other) {
    size_ = other.size_;
    std::memcpy(inline_, other.inline_, kInline);  // the heap pointer, when there is one
    other.size_ = 0;
  }

  union {
    char inline_[kInline];
    char* heap_;
  };
  std::uint8_t size_ = 0;
};

}  // namespace qw

#pragma once
// ByteView: a bounded, read-only view of received bytes. Every read is checked by the
// view: a read past the end yields 0 (or an empty sub-view) and the caller can ask
// beforehand with Has(). Decoders never do pointer arithmetic over received bytes.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qw {

class ByteView {
 public:
  constexpr ByteView() = default;
  constexpr ByteView(const std::uint8_t* data, std::size_t size) : data_(data), size_(data ? size : 0) {}
  ByteView(const char* data, std::size_t size) : ByteView(reinterpret_cast<const std::uint8_t*>(data), size) {}
  explicit ByteView(std::string_view bytes) : ByteView(bytes.data(), bytes.size()) {}

  constexpr std::size_t size() const { return size_; }
  constexpr bool empty() const { return size_ == 0; }
  constexpr const std::uint8_t* data() const { return data_; }
  // True when `count` bytes starting at `offset` lie inside the view.
  constexpr bool Has(std::size_t offset, std::size_t count = 1) const {
    return offset <= size_ && count <= size_ - offset;
  }

  constexpr std::uint8_t U8(std::size_t offset) const { return offset < size_ ? data_[offset] : 0; }
  constexpr std::uint8_t operator[](std::size_t offset) const { return U8(offset); }
  constexpr std::uint16_t Be16(std::size_t offset) const {
    return Has(offset, 2) ? static_cast<std::uint16_t>(data_[offset] << 8 | data_[offset + 1]) : 0;
  }
  constexpr std::uint16_t Le16(std::size_t offset) const {
    return Has(offset, 2) ? static_cast<std::uint16_t>(data_[offset + 1] << 8 | data_[offset]) : 0;
  }
  constexpr std::uint32_t Be32(std::size_t offset) const {
    return Has(offset, 4) ? (std::uint32_t{data_[offset]} << 24 | std::uint32_t{data_[offset + 1]} << 16 |
                             std::uint32_t{data_[offset + 2]} << 8 | data_[offset + 3])
                          : 0;
  }
  constexpr std::uint32_t Le32(std::size_t offset) const {
    return Has(offset, 4) ? (std::uint32_t{data_[offset + 3]} << 24 | std::uint32_t{data_[offset + 2]} << 16 |
                             std::uint32_t{data_[offset + 1]} << 8 | data_[offset])
                          : 0;
  }

  // The bytes from `offset` on, at most `count` of them; empty when `offset` is past the end.
  constexpr ByteView Sub(std::size_t offset, std::size_t count = static_cast<std::size_t>(-1)) const {
    if (offset >= size_) return ByteView(data_ + size_, 0);
    std::size_t rest = size_ - offset;
    return ByteView(data_ + offset, count < rest ? count : rest);
  }
  // The first `count` bytes (all when the view is shorter): clamp to an announced length.
  constexpr ByteView First(std::size_t count) const { return Sub(0, count); }
  std::string_view Chars() const { return std::string_view(reinterpret_cast<const char*>(data_), size_); }

 private:
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

// A cursor over a ByteView. Reads past the end give 0 and clear ok(); the cursor
// never moves past the end.
class ByteReader {
 public:
  constexpr explicit ByteReader(ByteView view) : view_(view) {}
  constexpr bool ok() const { return ok_; }
  constexpr std::size_t Offset() const { return offset_; }
  constexpr std::size_t Remaining() const { return view_.size() - offset_; }
  constexpr bool CanRead(std::size_t count) const { return view_.Has(offset_, count); }
  constexpr std::uint8_t U8() { return Take(1) ? view_.U8(offset_ - 1) : 0; }
  constexpr std::uint16_t Be16() { return Take(2) ? view_.Be16(offset_ - 2) : 0; }
  constexpr std::uint16_t Le16() { return Take(2) ? view_.Le16(offset_ - 2) : 0; }
  constexpr std::uint32_t Be32() { return Take(4) ? view_.Be32(offset_ - 4) : 0; }
  constexpr std::uint32_t Le32() { return Take(4) ? view_.Le32(offset_ - 4) : 0; }
  constexpr ByteView Bytes(std::size_t count) {
    std::size_t start = offset_;
    std::size_t got = count < Remaining() ? count : Remaining();
    if (got < count) ok_ = false;
    offset_ += got;
    return view_.Sub(start, got);
  }
  constexpr void Skip(std::size_t count) { Bytes(count); }
  constexpr ByteView Rest() const { return view_.Sub(offset_); }

 private:
  constexpr bool Take(std::size_t count) {
    if (!view_.Has(offset_, count)) {
      ok_ = false;
      offset_ = view_.size();
      return false;
    }
    offset_ += count;
    return true;
  }
  ByteView view_;
  std::size_t offset_ = 0;
  bool ok_ = true;
};

}  // namespace qw

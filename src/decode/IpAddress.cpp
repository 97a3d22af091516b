#include "decode/IpAddress.h"

#include <array>
#include <cstring>

namespace qw {
namespace {

// The decimal text of every octet value: up to three digits, then its length.
constexpr auto kOctetTexts = [] {
  std::array<std::array<char, 4>, 256> texts{};
  for (unsigned v = 0; v < 256; ++v) {
    std::array<char, 4>& t = texts[v];
    std::size_t n = 0;
    if (v >= 100) t[n++] = static_cast<char>('0' + v / 100);
    if (v >= 10) t[n++] = static_cast<char>('0' + v / 10 % 10);
    t[n++] = static_cast<char>('0' + v % 10);
    t[3] = static_cast<char>(n);
  }
  return texts;
}();

}  // namespace

void AppendIpAddress(ShortText& text, ByteView address) {
  // At most "255.255.255.255": written in place, three bytes of an octet at a time (the
  // ones past its digits are written over next).
  text.AppendWritten<16>([&](char* out) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      if (i > 0) out[n++] = '.';
      const std::array<char, 4>& octet = kOctetTexts[address[i]];
      std::memcpy(out + n, octet.data(), 3);
      n += static_cast<std::size_t>(octet[3]);
    }
    return n;
  });
}

}  // namespace qw

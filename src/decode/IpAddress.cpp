#include "decode/IpAddress.h"

#include "support/Numbers.h"

namespace qw {

std::size_t WriteIpAddress(char* out, const std::array<std::uint8_t, 4>& address) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < address.size(); ++i) {
    if (i > 0) out[n++] = '.';
    n += WriteDecimal(out + n, address[i]);
  }
  return n;
}

void AppendIpAddress(ShortText& text, ByteView address) {
  const std::array<std::uint8_t, 4> four{address[0], address[1], address[2], address[3]};
  text.AppendWritten<kMaxIpAddressText>([&four](char* out) { return WriteIpAddress(out, four); });
}

}  // namespace qw

#include "decode/IpAddress.h"

#include "support/Numbers.h"

namespace qw {

void AppendIpAddress(ShortText& text, ByteView address) {
  for (std::size_t i = 0; i < 4; ++i) {
    if (i > 0) text += '.';
    AppendDecimal(text, address[i]);
  }
}

}  // namespace qw

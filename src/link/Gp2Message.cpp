#include "link/Gp2Message.h"

namespace qw {

Gp2Message ReadGp2Message(PipeClient& pipe, std::span<std::uint8_t> content) {
  Gp2Message message;
  for (std::size_t position = 0;; ++position) {
    std::uint8_t byte = 0;
    const OsCode code = pipe.ReadByte(byte);
    if (code != kNoError && code != kErrorMoreData) {
      message.code = code;
      return message;
    }
    if (position == 0) {
      message.type = byte;
    } else if (message.count < content.size()) {
      content[message.count++] = byte;
    } else {
      message.cut = true;
    }
    if (code == kNoError) return message;  // that was the message's last byte
  }
}

}  // namespace qw

#pragma once
// Serves frames on the FlexPacket/2 monitor pipe "\PIPE\MON" as that program does: a
// header record (type 1, a length byte, the header text) and a data record (type 6, a
// length byte, the information bytes; 0 stands for 256). The record format cannot carry
// a frame without information bytes, nor more than 256 of them: such frames are left
// out, longer fields are cut to 256 bytes. In message mode each record is one message.

#include <cstddef>
#include <cstdint>

#include "decode/FrameRecord.h"
#include "platform/OsCodes.h"
#include "platform/PipeServer.h"

namespace qw {

class FlexPacketServer {
 public:
  static constexpr std::uint8_t kHeaderType = 1;
  static constexpr std::uint8_t kDataType = 6;
  static constexpr std::size_t kMaxData = 256;

  explicit FlexPacketServer(PipeServer& pipe) : pipe_(pipe) {}

  // Writes the frame's two records: 0, or the pipe's code (109 when the client has gone).
  // A frame the format cannot carry writes nothing and gives 0.
  OsCode Serve(const FrameRecord& frame);
  static bool Carries(const FrameRecord& frame) { return frame.infoLength > 0; }

  // The records of a frame, as they go on the pipe (tests use them as reference).
  // Returns the length of the header record; the data record follows it in `out`.
  static std::size_t EncodeRecords(const FrameRecord& frame, std::uint8_t* out, std::size_t& dataRecordLength);

 private:
  PipeServer& pipe_;
  std::uint8_t buffer_[2 + 255 + 2 + kMaxData]{};
};

}  // namespace qw

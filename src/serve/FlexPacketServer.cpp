#include "serve/FlexPacketServer.h"

#include <algorithm>

namespace qw {

std::size_t FlexPacketServer::EncodeRecords(const FrameRecord& frame, std::uint8_t* out,
                                            std::size_t& dataRecordLength) {
  std::size_t n = 0;
  out[n++] = kHeaderType;
  const ShortText& header = frame.Header();
  out[n++] = static_cast<std::uint8_t>(header.Length());
  for (std::size_t i = 0; i < header.Length(); ++i) out[n++] = header.ByteAt(i);
  const std::size_t headerLength = n;
  const std::size_t data = std::min<std::size_t>(frame.infoLength, kMaxData);
  out[n++] = kDataType;
  out[n++] = static_cast<std::uint8_t>(data == kMaxData ? 0 : data);
  std::copy_n(frame.info.begin(), data, out + n);
  dataRecordLength = 2 + data;
  return headerLength;
}

OsCode FlexPacketServer::Serve(const FrameRecord& frame) {
  if (!Carries(frame)) return kNoError;
  std::size_t dataLength = 0;
  std::size_t headerLength = EncodeRecords(frame, buffer_, dataLength);
  if (pipe_.Mode() == PipeMode::Message) {
    if (OsCode code = pipe_.Write(buffer_, headerLength); code != kNoError) return code;
    return pipe_.Write(buffer_ + headerLength, dataLength);
  }
  return pipe_.Write(buffer_, headerLength + dataLength);
}

}  // namespace qw

#include "serve/Gp2Server.h"

#include <algorithm>
#include <utility>

#include "link/Gp2Pipes.h"

namespace qw {

Gp2Server::Gp2Server(Gp2Variant variant, int dataPipeWaitMs) : variant_(variant), dataPipeWaitMs_(dataPipeWaitMs) {}

OsCode Gp2Server::Create(std::string_view pipeDir) {
  const PipeMode mode = ModeOf(variant_);
  for (auto [pipe, name] : {std::pair{&command_, kGp2CommandPipeName}, std::pair{&data_, kGp2DataPipeName}}) {
    const OsCode code = pipeDir.empty() ? pipe->Create(name, mode) : pipe->Create(name, mode, pipeDir);
    if (code != kNoError) return code;
  }
  return kNoError;
}

OsCode Gp2Server::Accept(int timeoutMs) {
  if (!command_.HasClient()) {
    if (OsCode code = command_.Accept(timeoutMs); code != kNoError) return code;
    if (OsCode code = command_.Write(kCommandGreeting); code != kNoError) {
      command_.Disconnect();
      return code;
    }
  }
  if (!data_.HasClient()) {
    OsCode code = data_.Accept(dataPipeWaitMs_);
    if (code == kNoError) code = data_.Write(kDataGreeting);
    if (code != kNoError) {
      Disconnect();
      return code;
    }
  }
  return kNoError;
}

std::size_t Gp2Server::EncodeHeaderRecord(Gp2Variant variant, const ShortText& header, std::uint8_t* out) {
  std::size_t n = 0;
  out[n++] = kHeaderType;
  for (std::size_t i = 0; i < header.Length(); ++i) {
    const std::uint8_t byte = header.ByteAt(i);
    if (byte == 0 && variant == Gp2Variant::ByteStream) continue;  // it would end the header
    out[n++] = byte;
  }
  if (variant == Gp2Variant::ByteStream) out[n++] = 0;
  return n;
}

std::size_t Gp2Server::EncodeDataRecord(Gp2Variant variant, ByteView info, std::uint8_t* out) {
  const ByteView bytes = info.First(kMaxData);
  std::size_t n = 0;
  out[n++] = kDataType;
  if (variant == Gp2Variant::ByteStream) {
    out[n++] = static_cast<std::uint8_t>(bytes.size() & 0xFF);
    out[n++] = static_cast<std::uint8_t>(bytes.size() >> 8);
  }
  std::copy_n(bytes.data(), bytes.size(), out + n);
  return n + bytes.size();
}

OsCode Gp2Server::Serve(const FrameRecord& frame) {
  if (!Carries(frame)) return kNoError;
  const std::size_t headerLength = EncodeHeaderRecord(variant_, frame.Header(), buffer_);
  const std::size_t dataLength = EncodeDataRecord(variant_, frame.Info(), buffer_ + headerLength);
  if (variant_ == Gp2Variant::Messages) {
    if (OsCode code = data_.Write(buffer_, headerLength); code != kNoError) return code;
    return data_.Write(buffer_ + headerLength, dataLength);
  }
  return data_.Write(buffer_, headerLength + dataLength);
}

void Gp2Server::Disconnect() {
  data_.Disconnect();
  command_.Disconnect();
}

void Gp2Server::Close() {
  data_.Close();
  command_.Close();
}

}  // namespace qw

#include "link/FlexPacketReader.h"

#include "support/ByteView.h"

namespace qw {
namespace {

constexpr std::uint8_t kHeaderRecord = 1;
constexpr std::uint8_t kHeaderRecordAlt = 5;
constexpr std::uint8_t kDataRecord = 6;

bool ReadSucceeded(OsCode code) { return code == kNoError || code == kErrorMoreData; }

}  // namespace

bool OpenFlexPacketPipe(PipeClient& pipe, ConsoleOutput& out, std::string_view pipeDir) {
  const OsCode code = pipeDir.empty() ? pipe.Open(kFlexPacketPipeName) : pipe.Open(kFlexPacketPipeName, pipeDir);
  if (code != kNoError) return false;
  out.WriteLine(" An FlexPacket/2-Pipe angeschlossen");
  return true;
}

FlexPacketReader::FlexPacketReader(PipeClient& pipe, FrameSink& sink, Screen& screen, LinkClosedFlag& linkClosed,
                                   const ExitRequest& exit)
    : pipe_(pipe), sink_(sink), screen_(screen), linkClosed_(linkClosed), thread_(exit, [this] { pipe_.Shutdown(); }) {}

bool FlexPacketReader::ReadPipeByte(std::uint8_t& byte) {
  const OsCode code = pipe_.ReadByte(byte);
  if (ReadSucceeded(code)) return true;
  thread_.Fail(screen_, code);
  return false;
}

bool FlexPacketReader::ReadBlock(std::uint8_t* buffer, std::size_t count, std::size_t& got) {
  got = 0;
  while (got < count) {
    std::size_t n = 0;
    const OsCode code = pipe_.Read(buffer + got, count - got, n);
    got += n;
    if (!ReadSucceeded(code)) {
      thread_.Fail(screen_, code);
      return false;
    }
  }
  return true;
}

void FlexPacketReader::Run() {
  frame_.header.Clear();
  while (!thread_.Failed() && !linkClosed_.load() && !thread_.Stopping()) {
    std::uint8_t type = 0;
    if (!ReadPipeByte(type)) break;
    if (type == kHeaderRecord || type == kHeaderRecordAlt) {
      std::uint8_t length = 0;
      if (!ReadPipeByte(length)) break;
      std::uint8_t text[ShortText::kCapacity];
      std::size_t got = 0;
      const bool complete = ReadBlock(text, length, got);
      // A header that was still waiting is replaced, never shown.
      frame_.header.Assign(ByteView(text, got).Chars());
      if (!complete) break;
    } else if (type == kDataRecord) {
      std::uint8_t announced = 0;
      if (!ReadPipeByte(announced)) break;
      const std::size_t length = announced == 0 ? 256 : announced;
      std::size_t got = 0;
      if (!ReadBlock(frame_.data, length, got)) break;  // an incomplete frame is not handed on
      if (!frame_.HandOn(thread_, screen_, sink_, length)) break;
    }
    // Any other type byte: nothing; the next byte is a type byte again.
  }
  pipe_.Close();
  linkClosed_.store(true);
}

}  // namespace qw

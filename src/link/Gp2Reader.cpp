#include "link/Gp2Reader.h"

#include "link/Gp2Message.h"

namespace qw {
namespace {

// In the byte stream a read counts as failed when its code is above 1.
bool StreamReadSucceeded(OsCode code) { return code <= 1; }

}  // namespace

Gp2Reader::Gp2Reader(Gp2Pipes& pipes, Gp2Variant variant, const LinkReaderContext& context)
    : pipes_(pipes),
      variant_(variant),
      sink_(context.sink),
      screen_(context.screen),
      linkClosed_(context.linkClosed),
      thread_(context.exit, [this] { pipes_.Shutdown(); }) {}

void Gp2Reader::Run() {
  frame_.header.Clear();
  if (variant_ == Gp2Variant::Messages)
    RunMessages();
  else
    RunByteStream();
  pipes_.Close();
  linkClosed_.store(true);
}

bool Gp2Reader::ReadStreamByte(std::uint8_t& byte) {
  const OsCode code = pipes_.data.ReadByte(byte);
  if (StreamReadSucceeded(code)) return true;
  thread_.Fail(screen_, code);
  return false;
}

bool Gp2Reader::ReadStreamHeader() {
  ShortText text;
  for (;;) {
    std::uint8_t byte = 0;
    if (!ReadStreamByte(byte)) return false;
    if (byte == 0) break;
    if (byte == '\r') {
      text.Append('\n');
      text.Append('\r');
    } else {
      text.AppendByte(byte);
    }
  }
  // A header that was still waiting is replaced, never shown.
  frame_.header = text;
  return true;
}

bool Gp2Reader::ReadStreamData() {
  std::uint8_t low = 0;
  std::uint8_t high = 0;
  if (!ReadStreamByte(low) || !ReadStreamByte(high)) return false;
  const std::size_t length = low + 256u * high;
  std::size_t count = 0;
  for (std::size_t i = 0; i < length; ++i) {
    std::uint8_t byte = 0;
    if (!ReadStreamByte(byte)) return false;  // a record cut short is not handed on
    if (count < kDataBufferSize) frame_.data[count++] = byte;
  }
  return HandOn(count);
}

void Gp2Reader::RunByteStream() {
  while (!thread_.Failed() && !linkClosed_.load() && !thread_.Stopping()) {
    std::uint8_t type = 0;
    if (!ReadStreamByte(type)) break;
    if (type == kHeaderRecord) {
      if (!ReadStreamHeader()) break;
    } else if (type == kDataRecord) {
      if (!ReadStreamData()) break;
    }
    // Any other type byte: nothing; the next byte is a type byte again.
  }
}

void Gp2Reader::RunMessages() {
  while (!thread_.Failed() && !linkClosed_.load() && !thread_.Stopping()) {
    const Gp2Message message = ReadGp2Message(pipes_.data, frame_.data);
    if (message.code != kNoError) {
      thread_.Fail(screen_, message.code);  // a message cut short is not used
      break;
    }
    if (message.type == kHeaderRecord) {
      frame_.header.Clear();
      for (std::size_t i = 0; i < message.count; ++i) {
        if (frame_.data[i] >= 0x20) frame_.header.AppendByte(frame_.data[i]);
      }
    } else if (message.type == kDataRecord) {
      if (!HandOn(message.count)) break;
    }
    // Any other type: nothing.
  }
}

}  // namespace qw

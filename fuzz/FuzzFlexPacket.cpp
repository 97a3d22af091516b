// Arbitrary FlexPacket/2 monitor pipe streams through the FlexPacket/2 record reader
// and the frame pipeline: records of any type and length, cut anywhere, delivered in
// pieces of any size (byte pipe) or as messages (message pipe). The first input byte
// chooses the pipe's mode (bit 0) and the pattern of the pieces; the rest is the stream.

#include <cstddef>
#include <cstdint>

#include "FuzzPipe.h"
#include "link/FlexPacketReader.h"
#include "platform/PipeClient.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qw::fuzz::Input input(data, size);
  const std::uint8_t choice = input.Byte();
  qw::fuzz::InputPipeCalls calls((choice & 1) != 0 ? qw::PipeMode::Message : qw::PipeMode::Byte,
                                 static_cast<std::uint8_t>(choice >> 1), input.Rest());
  qw::fuzz::ReaderRig rig;
  qw::PipeClient pipe(calls);
  if (pipe.Open(qw::kFlexPacketPipeName, "/quelwick-fuzz") != qw::kNoError) __builtin_trap();
  qw::FlexPacketReader reader(pipe, rig.pipeline, rig.screen, rig.linkClosed, rig.exit);
  reader.Run();  // on this thread, to the server's hang-up
  if (!rig.linkClosed.load()) __builtin_trap();
  return 0;
}

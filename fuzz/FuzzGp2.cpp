// Arbitrary GP/2 data pipe streams through the GP/2 record reader and the frame
// pipeline, in both record formats: the byte stream of typed records (delivered in
// pieces of any size) and one record per message. The first input byte chooses the
// format (bit 0) and the pattern of the pieces; the rest is the stream.

#include <cstddef>
#include <cstdint>

#include "FuzzPipe.h"
#include "link/Gp2Pipes.h"
#include "link/Gp2Reader.h"
#include "link/Gp2Variant.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qw::fuzz::Input input(data, size);
  const std::uint8_t choice = input.Byte();
  const bool messages = (choice & 1) != 0;
  qw::fuzz::InputPipeCalls calls(messages ? qw::PipeMode::Message : qw::PipeMode::Byte,
                                 static_cast<std::uint8_t>(choice >> 1), input.Rest());
  qw::fuzz::ReaderRig rig;
  qw::Gp2Pipes pipes(calls);
  // The data pipe is opened first, so that it is the one the input feeds.
  if (pipes.data.Open(qw::kGp2DataPipeName, "/quelwick-fuzz") != qw::kNoError ||
      pipes.command.Open(qw::kGp2CommandPipeName, "/quelwick-fuzz") != qw::kNoError)
    __builtin_trap();
  qw::Gp2Reader reader(pipes, messages ? qw::Gp2Variant::Messages : qw::Gp2Variant::ByteStream, rig.Context());
  reader.Run();  // on this thread, to the server's hang-up
  if (!rig.linkClosed.load()) __builtin_trap();
  return 0;
}

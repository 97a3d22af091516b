// Broadcast reception with the message store behind it: arbitrary PID 0xBB frames, each
// given its check bytes so that it passes the CRC test, for files of any number, offset
// and header, with slots saved (and resumed from their state files) between them; at the
// end every reception is completed or saved, as the end hook does. Completed files go
// through the PACSAT header parser into the real archive (news files, indices,
// bulletin-ID store) in a private scratch directory.
//
// Input: a sequence of steps. A step byte below 0x20 saves slot 1 + (byte % 3) (a
// fourth file or the end does that in the program); any other step byte is followed by
// a frame: a length byte and that many bytes, to which the check bytes are added.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzArchive.h"
#include "FuzzSupport.h"
#include "archive/BroadcastFileStore.h"
#include "archive/BroadcastRandom.h"
#include "archive/BroadcastReception.h"
#include "decode/FrameRecord.h"

namespace {

// The slot a fourth file takes: the input decides.
class InputRandom : public qw::BroadcastRandom {
 public:
  explicit InputRandom(qw::fuzz::Input& input) : input_(input) {}
  int Draw(int count) override { return count <= 0 ? 0 : 1 + input_.Byte() % count; }

 private:
  qw::fuzz::Input& input_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const qw::fuzz::ScratchDir& dir = qw::fuzz::ScratchDir::Get();
  qw::fuzz::Input input(data, size);
  {
    qw::fuzz::ArchiveRig archive(dir);
    qw::MessageStoreFiling filing(archive.store);
    InputRandom random(input);
    qw::BroadcastReception reception(archive.settings, filing, archive.status, random, dir.Path());
    reception.ClearBcSlots();
    qw::FrameRecord sender;
    sender.fromCall = "DB0QWK-12";

    while (!input.Empty()) {
      const std::uint8_t step = input.Byte();
      if (step < 0x20) {
        reception.SaveBcSlot(1 + step % qw::BroadcastReception::kSlotCount);
        continue;
      }
      const qw::ByteView piece = input.Piece();
      const std::vector<std::uint8_t> frame = qw::fuzz::WithCheckBytes({piece.data(), piece.data() + piece.size()});
      reception.ReceiveBroadcastFrame(sender, qw::ByteView(frame.data(), frame.size()));
    }
    reception.SaveBcSlots();
  }
  dir.Clear();
  return 0;
}

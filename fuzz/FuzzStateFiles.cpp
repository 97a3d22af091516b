// The files read back at the start of a run, as a killed run or a hostile hand may have
// left them, in a private scratch directory: "BBS\BID.MON" with any bytes (loaded at
// the first lookup, then searched and added to), and a broadcast reception's state file
// ".$WR" with its data file ".$DT" (resumed when the next piece of that file arrives,
// then completed or saved again).
//
// Input: two bytes of file number (the state file's name), then three long pieces (a
// length word and the bytes): BID.MON, the state file and the data file; then pieces
// that are looked up in and added to the bulletin-ID store, until a piece that is empty;
// what is left is one frame of the saved file (its check bytes are added).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "FuzzArchive.h"
#include "FuzzSupport.h"
#include "archive/BroadcastFileStore.h"
#include "archive/BroadcastRandom.h"
#include "archive/BroadcastReception.h"
#include "decode/FrameRecord.h"
#include "support/Numbers.h"

namespace {

class FirstSlot : public qw::BroadcastRandom {
 public:
  int Draw(int) override { return 1; }
};

constexpr std::size_t kFileLimit = 1 << 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const qw::fuzz::ScratchDir& dir = qw::fuzz::ScratchDir::Get();
  qw::fuzz::Input input(data, size);
  // A file number with bits in every byte, so that the frame's four bytes matter.
  const std::uint32_t fileId = 0x51A00000u | input.Word();
  const std::string base = "BBS/" + std::string(qw::HexLong(fileId).View());
  std::filesystem::create_directory(dir / "BBS");
  qw::fuzz::WriteFile(dir / "BBS/BID.MON", input.LongPiece(kFileLimit));
  qw::fuzz::WriteFile(dir / (base + ".$WR"), input.LongPiece(kFileLimit));
  qw::fuzz::WriteFile(dir / (base + ".$DT"), input.LongPiece(kFileLimit));
  {
    qw::fuzz::ArchiveRig archive(dir);
    for (qw::ByteView key = input.Piece(); !key.empty(); key = input.Piece()) {
      const qw::ShortText id(key.Chars());
      if (!archive.bids.FindBid(id)) archive.bids.AddBid(id);
      if (!id.Empty() && !archive.bids.FindBid(id.Sub(0, qw::kMaxBidLength))) __builtin_trap();  // added: found
    }

    qw::MessageStoreFiling filing(archive.store);
    FirstSlot random;
    qw::BroadcastReception reception(archive.settings, filing, archive.status, random, dir.Path());
    reception.ClearBcSlots();
    // A frame of the saved file: flags, its number, then whatever is left.
    std::vector<std::uint8_t> frame = {0, static_cast<std::uint8_t>(fileId), static_cast<std::uint8_t>(fileId >> 8),
                                       static_cast<std::uint8_t>(fileId >> 16),
                                       static_cast<std::uint8_t>(fileId >> 24)};
    const qw::ByteView rest = input.Rest().First(400);
    frame.insert(frame.end(), rest.data(), rest.data() + rest.size());
    frame = qw::fuzz::WithCheckBytes(std::move(frame));
    qw::FrameRecord sender;
    sender.fromCall = "DB0QWK-12";
    reception.ReceiveBroadcastFrame(sender, qw::ByteView(frame.data(), frame.size()));
    reception.SaveBcSlots();
  }
  dir.Clear();
  return 0;
}

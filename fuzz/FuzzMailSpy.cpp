// The mail-spy capture with the archive behind it (message store, board and date
// indices, bulletin-ID store) in a private scratch directory: arbitrary connection
// data, as the spy table hands it on, for four connections at once.
//
// Input: a sequence of steps. A step byte's low two bits choose what happens, the next
// two bits the connection (slot 1 to 4): 0 a connection starts (two pieces: the calls),
// 1 bytes of it (a piece), 2 a line of it (a piece), 3 it ends. A piece is a length
// byte and that many bytes. At the end every connection ends.

#include <cstddef>
#include <cstdint>

#include "FuzzArchive.h"
#include "FuzzSupport.h"
#include "capture/MailSpy.h"
#include "support/DateTime.h"
#include "support/ShortText.h"
#include "ui/ExitRequest.h"

namespace {

constexpr int kSlots = 4;

std::int32_t FixedNow() { return qw::DateToSeconds(14, 3, 26, 10, 20, 30); }

qw::ShortText Text(qw::ByteView bytes) { return qw::ShortText(bytes.Chars()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const qw::fuzz::ScratchDir& dir = qw::fuzz::ScratchDir::Get();
  qw::fuzz::Input input(data, size);
  {
    qw::fuzz::ArchiveRig archive(dir);
    archive.settings.MailSpy = true;
    archive.settings.IdxHTML = (size & 1) == 0;  // both index forms
    qw::ExitRequest exit;
    qw::MailSpy spy(archive.settings, archive.store, archive.status, exit, dir.Path(), kSlots, qw::SystemCalls(),
                    FixedNow);

    // A fatal exit (a temporary file that cannot be made) ends the program: the steps too.
    while (!input.Empty() && !exit.Requested()) {
      const std::uint8_t step = input.Byte();
      const int slot = 1 + (step >> 2) % kSlots;
      switch (step & 3) {
        case 0: {
          const qw::ShortText from = Text(input.Piece());
          spy.StartConnection(slot, from, Text(input.Piece()));
          break;
        }
        case 1: spy.FeedBytes(slot, input.Piece()); break;
        case 2: spy.FeedLine(slot, Text(input.Piece())); break;
        case 3: spy.FinishCapture(slot); break;
      }
    }
    for (int slot = 1; slot <= kSlots && !exit.Requested(); ++slot) spy.FinishCapture(slot);
  }
  dir.Clear();
  return 0;
}

// The spy table with its eight reordering slots per direction, its repeat check and its
// files (spy files and the spy index, in a private scratch directory): arbitrary frames,
// each a monitor header text through the header parser and information bytes, for a
// table of ten entries so that entries are also closed to make room. A watching
// connection observer checks that data is only handed on for a connection that started
// and has not ended, in a slot of the table.
//
// Input: a sequence of frames: a piece (a length byte and the bytes) of header text,
// then a long piece (a length word and the bytes, at most 600) of information bytes. At
// the end every spy is closed, as the end hook does.

#include <array>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "capture/ConnectionObserver.h"
#include "capture/SpyTable.h"
#include "decode/FrameRecord.h"
#include "decode/MonitorHeader.h"
#include "settings/Settings.h"
#include "support/ShortText.h"
#include "ui/ProgramIdentity.h"

namespace {

constexpr int kSlots = 10;

class WatchingObserver : public qw::ConnectionObserver {
 public:
  void StartConnection(int slot, const qw::ShortText&, const qw::ShortText&) override { open_.at(Index(slot)) = true; }
  void FeedBytes(int slot, qw::ByteView) override { Check(slot); }
  void FeedLine(int slot, const qw::ShortText&) override { Check(slot); }
  void FinishCapture(int slot) override { open_.at(Index(slot)) = false; }

 private:
  static std::size_t Index(int slot) {
    if (slot < 1 || slot > kSlots) __builtin_trap();
    return static_cast<std::size_t>(slot);
  }
  void Check(int slot) const {
    if (!open_.at(Index(slot))) __builtin_trap();
  }
  std::array<bool, kSlots + 1> open_{};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const qw::fuzz::ScratchDir& dir = qw::fuzz::ScratchDir::Get();
  qw::fuzz::Input input(data, size);
  {
    qw::fuzz::Console console;
    qw::fuzz::QuietStatus status;
    qw::Settings settings;
    settings.Spy = true;
    settings.IdxHTML = (size & 1) == 0;  // both index and file name forms
    const qw::ProgramIdentity identity = qw::ProgramIdentity::Make("Quelwick", "25.7.96");
    qw::SpyTable table(settings, console.out, status, identity, dir.Path(), kSlots);
    WatchingObserver observer;
    table.SetObserver(&observer);
    while (!input.Empty()) {
      const qw::ShortText header(input.Piece().Chars());
      const qw::ByteView info = input.LongPiece(600);
      qw::FrameRecord record;
      if (qw::ParseMonitorHeader(header, record)) table.CaptureFrame(record, info);
    }
    table.CloseAllSpies();
  }
  dir.Clear();
  return 0;
}

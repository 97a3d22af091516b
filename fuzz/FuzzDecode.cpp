// Arbitrary information fields: the first byte is the PID, the rest the information
// bytes handed to DispatchInfo on a memory console; the same bytes also go through the
// hex dump. Any read past the bytes is caught by the address sanitizer.

#include <cstddef>
#include <cstdint>

#include "decode/DecodeContext.h"
#include "decode/Dispatch.h"
#include "decode/Display.h"
#include "platform/Vio.h"
#include "settings/Settings.h"
#include "support/ByteView.h"
#include "ui/ConsoleOutput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  qw::Vio vio(25);
  qw::ConsoleOutput out(vio);
  qw::Settings settings;
  qw::DecodeContext ctx{out, settings};

  const qw::ByteView input(data, size);
  const qw::ByteView info = input.Sub(1);
  qw::DispatchInfo(ctx, input[0], info);
  out.LineEnd();

  // The detail switches change which paths the decoders take.
  settings.ShowTCPIPHeader = !settings.ShowTCPIPHeader;
  settings.ShowBCBody = !settings.ShowBCBody;
  qw::DispatchInfo(ctx, input[0], info);
  out.LineEnd();

  qw::HexDump(ctx, info.First(512));
  return 0;
}

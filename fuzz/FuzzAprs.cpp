// Arbitrary bytes as the information field of a UI frame with PID 0xF0: through the
// APRS decoder, the telemetry store and the APRS display. The first byte gives the
// length (0..9) of the destination callsign that follows it (Mic-E reads its position
// from there); the rest is the information field. Any read past the bytes is caught by
// the address sanitizer.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "aprs/Aprs.h"
#include "aprs/AprsTelemetryStore.h"
#include "decode/DecodeContext.h"
#include "decode/Dispatch.h"
#include "decode/FrameRecord.h"
#include "platform/Vio.h"
#include "settings/Settings.h"
#include "support/ByteView.h"
#include "ui/ConsoleOutput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kMaxInfo = 500;
  const qw::ByteView input(data, size);
  const std::size_t callLength = input[0] % 10;
  const qw::ByteView call = input.Sub(1, callLength);
  const qw::ByteView info = input.Sub(1 + callLength).First(kMaxInfo);
  const std::string_view destination = call.Chars();

  // The decoder alone, twice: definitions the first pass stores apply in the second.
  qw::AprsTelemetryStore store(4);
  const qw::AprsFrameAddresses addresses{"N0CALL-1", destination};
  qw::AprsResult result = qw::DecodeAprs(info, addresses, &store);
  store.Take(result, addresses.source);
  store.Take(result, result.addressee.View());
  result = qw::DecodeAprs(info, {result.addressee.View(), destination}, &store);

  // And the display behind the dispatcher, as the pipeline calls it for a UI frame.
  qw::Vio vio(25);
  qw::ConsoleOutput out(vio);
  qw::Settings settings;
  settings.MyLocator = "JO54AB";
  qw::FrameRecord record;
  record.fromCall = "N0CALL-1";
  record.toCall = qw::ShortText(destination);
  record.controlText = "UI";
  record.pid = 0xF0;
  qw::DecodeContext ctx{out, settings};
  ctx.record = &record;
  ctx.aprsTelemetry = &store;
  qw::DispatchInfo(ctx, 0xF0, info);
  out.LineEnd();
  return 0;
}

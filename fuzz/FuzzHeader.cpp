// Arbitrary monitor header texts (cut at 255 bytes, as the pipe readers do) through the
// header parser and the header line.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "decode/FrameRecord.h"
#include "decode/HeaderLine.h"
#include "decode/MonitorHeader.h"
#include "support/ShortText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const qw::ShortText header(std::string_view(reinterpret_cast<const char*>(data), size));
  qw::FrameRecord record;
  if (!qw::ParseMonitorHeader(header, record)) return 0;
  // Two hex digits of byte arithmetic: NoPid or 0 .. 16 * 255 + 255, never more.
  if (record.pid < qw::NoPid || record.pid > 16 * 255 + 255) __builtin_trap();
  const qw::ShortText line = qw::FormatHeaderLine(record, static_cast<int>(size));
  if (line.Length() < 7) __builtin_trap();
  return 0;
}

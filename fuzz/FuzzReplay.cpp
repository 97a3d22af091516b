// Arbitrary replay files through the replay reader, record by record to the end, and
// each record's header through the monitor header parser, as the replay source does.
// The file lies in a private scratch directory.

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "decode/FrameRecord.h"
#include "decode/MonitorHeader.h"
#include "link/ReplayReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const qw::fuzz::ScratchDir& dir = qw::fuzz::ScratchDir::Get();
  const std::string path = dir / "Quelwick.Rpl";
  qw::fuzz::WriteFile(path, qw::ByteView(data, size));
  qw::ReplayReader reader;
  if (reader.Open(path) != qw::kNoError) __builtin_trap();
  qw::ReplayReader::Record record;
  std::size_t records = 0;
  for (;;) {
    const qw::ReplayReader::Result result = reader.Next(record);
    if (result != qw::ReplayReader::Result::Record) break;
    if (record.length > qw::ReplayReader::kMaxInfo) __builtin_trap();
    // Every record takes bytes of the file: there cannot be more records than bytes.
    if (++records > size) __builtin_trap();
    qw::FrameRecord frame;
    qw::ParseMonitorHeader(record.header, frame);
  }
  reader.Close();
  dir.Clear();
  return 0;
}

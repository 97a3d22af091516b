// Arbitrary capture files through the classic pcap reader, record by record to the end,
// each record's bytes read whole (the sanitizers see a read past what the file gave).
// The file lies in a private scratch directory.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "sources/PcapFileReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const qw::fuzz::ScratchDir& dir = qw::fuzz::ScratchDir::Get();
  const std::string path = dir / "capture.pcap";
  qw::fuzz::WriteFile(path, qw::ByteView(data, size));
  qw::PcapFileReader reader;
  if (reader.Open(path)) {
    qw::PcapRecord record;
    std::string damage;
    std::size_t records = 0;
    unsigned sum = 0;
    while (reader.Next(record, damage) == qw::PcapFileReader::Got::Record) {
      if (record.captured > qw::PcapFileReader::kMaxRecord) __builtin_trap();
      for (std::uint32_t i = 0; i < record.captured; ++i) sum += record.data[i];
      // Every record takes its 16 header bytes of the file.
      if (++records * 16 > size) __builtin_trap();
    }
    if (sum == 0xFFFFFFFF) __builtin_trap();  // keeps the reads
  }
  reader.Close();
  dir.Clear();
  return 0;
}

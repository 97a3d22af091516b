// Arbitrary bytes as the start of a broadcast file through the PACSAT header parser on
// its own: the magic at either offset, items of any number and length, cut anywhere.

#include <cstddef>
#include <cstdint>

#include "decode/MessageHeader.h"
#include "decode/PacsatHeader.h"
#include "support/ByteView.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qw::MessageHeader header;
  const bool ended = qw::ParsePacsatHeader(qw::ByteView(data, size), header);
  // The fields that have a room never exceed it.
  if (header.source.Length() > qw::MessageHeader::kShortRoom || header.bid.Length() > qw::MessageHeader::kShortRoom ||
      header.uploader.Length() > qw::MessageHeader::kCallRoom)
    __builtin_trap();
  // Parsing again gives the same header: nothing depends on what was there before.
  qw::MessageHeader again = header;
  if (qw::ParsePacsatHeader(qw::ByteView(data, size), again) != ended || again.title != header.title ||
      again.destination != header.destination || again.atBbs != header.atBbs || again.fileSize != header.fileSize)
    __builtin_trap();
  return 0;
}

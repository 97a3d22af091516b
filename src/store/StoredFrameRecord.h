#pragma once
// A stored frame made a frame record again, as its source delivered it: a raw frame
// decoded again, a text source's header text and information bytes as received (the
// pipeline parses the header), the time of its reception, and the receiver it came
// from when that was another one. And the raw frame rebuilt from a record's numbers,
// for frames of text sources, which carry none.

#include <cstddef>
#include <span>
#include <string_view>

#include "decode/FrameRecord.h"
#include "store/StoreDatabase.h"

namespace qw {

// False with the reason (CP850) when the row holds nothing a record can be made of (a
// malformed frame: its reason is in the row).
bool StoredFrameToRecord(const StoredFrameRow& row, FrameRecord& record, std::string_view& reason);

// The raw frame of a record whose header was AX.25 (addresses and control field known):
// its length in `buffer`, or 0 when it cannot be built.
std::size_t RebuildRawFrame(const FrameRecord& record, std::span<std::uint8_t> buffer);

}  // namespace qw

#pragma once
// An IPv4 address as the displays write it: four decimal bytes joined by ".".

#include "support/ByteView.h"
#include "support/ShortText.h"

namespace qw {

// Appends the first four bytes of `address` (bytes that were not received count as 0;
// callers check the length first).
void AppendIpAddress(ShortText& text, ByteView address);

}  // namespace qw

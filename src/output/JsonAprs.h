#pragma once
// The "aprs" member of a frame object: the APRS decoder's result (aprs/AprsResult.h).

#include "aprs/AprsResult.h"
#include "output/JsonWriter.h"

namespace qw {

// Writes "aprs": {...} into the open object.
void WriteAprs(JsonWriter& w, const AprsResult& aprs);

}  // namespace qw

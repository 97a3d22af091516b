#pragma once
// APRS objects (;NAME_____*DDHHMMz position, killed with '_') and items (NAME of three
// to nine characters ended by '!' alive or '_' killed, then a position).

#include "aprs/AprsResult.h"
#include "support/ByteView.h"

namespace qw {

// `info` starts with ';'.
void ReadAprsObject(ByteView info, AprsResult& result);
// `info` starts with ')'.
void ReadAprsItem(ByteView info, AprsResult& result);

}  // namespace qw

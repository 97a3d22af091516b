#pragma once
// APRS data extensions after an uncompressed position (CSE/SPD with /BRG/NRQ, PHGphgd,
// RNGrrrr, DFSshgd, the area object's Tyy/Cxx) and what a comment may carry (/A=
// altitude in feet, the !DAO! precision and datum extension).

#include <cstddef>

#include "aprs/AprsResult.h"
#include "support/ByteView.h"

namespace qw {

// Reads the data extension at the start of `data`; returns the bytes it took (0 when none).
std::size_t ReadAprsDataExtension(ByteView data, AprsResult& result);

// Sets result.comment from `data` without its /A= altitude and !DAO! (both applied to
// the result) and without blanks at either end.
void ReadAprsComment(ByteView data, AprsResult& result);

}  // namespace qw

#pragma once
// ParsePacsatHeader: the PACSAT file header at the start of a broadcast file, turned into
// a MessageHeader. The header is the magic pair 0xAA 0x55 (at offset 0, or at offset 8)
// followed by items: a 16-bit item number (little-endian), a length byte L and L data
// bytes. Item 0 ends the header; 0xFFFF ends the parse as a failure; items the record
// has no field for are skipped by their length.
//
// Used by the broadcast frame display (the first piece of a file) and by the broadcast
// reception (the first bytes of a completed file). The record lives with the archive;
// only its plain declaration is used here.

#include "decode/MessageHeader.h"
#include "support/ByteView.h"

namespace qw {

// Clears `header` and fills it from the items in `bytes` (at most the first 65535 are
// looked at). True when the end item was reached within the bytes. Without the magic
// the header stays all empty; otherwise the fields read before a cut or a failure stay
// filled, and the fix-ups run either way: a title ending in CR ends in a blank, a
// destination "X @Y" becomes destination "X" with atBbs "Y", and an empty atBbs takes
// the keywords.
bool ParsePacsatHeader(ByteView bytes, MessageHeader& header);

}  // namespace qw

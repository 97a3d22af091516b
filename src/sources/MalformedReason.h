#pragma once
// Why a raw source left a received frame out: the texts a malformed frame is shown with
// (ShowBad), in CP850.

#include <string_view>

#include "ax25/Ax25Frame.h"
#include "ax25/KissFraming.h"
#include "platform/Cp850.h"

namespace qw {

// What the AX.25 decoder refused.
std::string_view MalformedReason(Ax25DecodeResult result);
// Why the KISS decoder dropped a frame.
std::string_view MalformedReason(KissDecoder::DropReason reason);

// A capture record that holds fewer bytes than the frame had.
inline constexpr std::string_view kRecordCutShort = "unvollständig aufgezeichnet"_cp;
// A record longer than a monitor frame holds.
inline constexpr std::string_view kFrameTooLong = "Rahmen zu lang";
// A record of link type 202 without even its KISS byte.
inline constexpr std::string_view kKissByteMissing = "KISS-Byte fehlt";

}  // namespace qw

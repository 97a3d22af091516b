#pragma once
// APRS messages (:ADDRESSEE:text{NN), acknowledgements and rejections (also the
// reply-ack form {NN}AA), bulletins and announcements (BLNn, BLNx, BLNnGROUP), and
// the telemetry definitions PARM./UNIT./EQNS./BITS. a station sends to itself.

#include "aprs/AprsResult.h"
#include "support/ByteView.h"

namespace qw {

// `info` starts with the ':'.
void ReadAprsMessage(ByteView info, AprsResult& result);

}  // namespace qw

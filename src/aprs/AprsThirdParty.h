#pragma once
// Third-party traffic: }SOURCE>DESTINATION,PATH:packet. The packet inside is decoded
// with the addresses of its own header (its device, its telemetry definitions), and
// may itself be third-party traffic, at most kMaxAprsThirdPartyDepth deep.

#include "aprs/AprsDataTypes.h"
#include "aprs/AprsResult.h"
#include "support/ByteView.h"

namespace qw {

// `info` starts with '}'.
void ReadAprsThirdParty(ByteView info, const AprsReadInput& input, AprsResult& result);

}  // namespace qw

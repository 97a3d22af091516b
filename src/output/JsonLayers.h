#pragma once
// The members of a frame object that its decoded layers give: one member per layer,
// named by protocol in lower case ("segment", "arp", "netrom", "nodes", "pacsat", "ip",
// "icmp", "tcp", "udp", "dns", "rspf"). A layer whose header did not arrive whole is written as {"complete": false}
// with what is known of it.

#include "decode/FrameLayers.h"
#include "output/JsonWriter.h"

namespace qw {

// Writes the members into the open object.
void WriteLayers(JsonWriter& w, const FrameLayers& layers);

}  // namespace qw

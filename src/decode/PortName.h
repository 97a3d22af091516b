#pragma once
// Names of the well-known TCP and UDP ports the displays label, and the convers ports.

#include <cstdint>

#include "support/ShortText.h"

namespace qw {

// The service name of a port; empty for a port that is not listed.
ShortText PortName(std::uint16_t port);

// True for the convers ports (3600, 3610, 3612, 6810), whose host-to-host chat
// messages the TCP display writes as "<channel:user> text".
bool IsConversPort(std::uint16_t port);

}  // namespace qw

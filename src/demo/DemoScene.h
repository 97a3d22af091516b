#pragma once
// The built-in demo scene: a deterministic stretch of realistic channel traffic.

#include "demo/DemoScript.h"

namespace qw {

// The whole scene, in the order it is played.
DemoScript BuildDemoScene();

// The parts of the scene, each in its own file.
void AddBeaconTraffic(DemoScript& script);
void AddConnectedSession(DemoScript& script);
void AddIpTraffic(DemoScript& script);
void AddNetRomTraffic(DemoScript& script);
void AddMailForwarding(DemoScript& script);
void AddPacsatBroadcast(DemoScript& script);

}  // namespace qw

#include "demo/DemoScene.h"

namespace qw {

DemoScript BuildDemoScene() {
  DemoScript script;
  AddBeaconTraffic(script);
  AddConnectedSession(script);
  AddIpTraffic(script);
  AddNetRomTraffic(script);
  AddMailForwarding(script);
  AddPacsatBroadcast(script);
  return script;
}

}  // namespace qw

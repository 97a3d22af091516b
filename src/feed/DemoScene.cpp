#include "feed/DemoScene.h"

namespace qw {

DemoScript BuildDemoScene() {
  DemoScript script;
  AddBeaconTraffic(script);
  AddConnectedSession(script);
  AddIpTraffic(script);
  AddNetRomTraffic(script);
  return script;
}

}  // namespace qw

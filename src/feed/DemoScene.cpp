#include "feed/DemoScene.h"

namespace qw {

DemoScript BuildDemoScene() {
  DemoScript script;
  AddBeaconTraffic(script);
  AddConnectedSession(script);
  return script;
}

}  // namespace qw

// Unconnected traffic of the demo scene: beacons, a digipeated beacon, a DAMA frame,
// a binary PID F0 frame and a segmented frame.

#include <array>
#include <cstdint>

#include "decode/Pids.h"
#include "demo/DemoScene.h"
#include "platform/Cp850.h"

namespace qw {

void AddBeaconTraffic(DemoScript& script) {
  script.Ui("DB0QWK", "BEACON", "", kPidText, "Quelwick Mailbox DB0QWK - 438.300 MHz 1k2 - Sysop DL1QW\r");
  script.Ui("DL1QW-7", "ID", "", kPidText, "DL1QW-7/R DL1QW-1/D DL1QW-2/B\r");
  script.Ui("DK5ZB", "CQ", "DB0HAM* DB0KI", kPidText, "CQ CQ de DK5ZB, QRV für QSO\r"_cp);

  // A DAMA master marks its frames by clearing bit 5 of the source SSID byte.
  Ax25Frame dama = DemoScript::Frame("DB0HAM", "MAIL", "");
  dama.type = Ax25FrameType::UI;
  dama.pid = kPidText;
  dama.source.reserved = 2;
  script.Add(dama, std::string_view("Mail for: DK5ZB DL2ABC\r"));

  // A PID F0 frame whose first bytes hold neither blank nor CR: shown as binary.
  static constexpr std::array<std::uint8_t, 24> kBinary = {0x1F, 0x8B, 0x08, 0x00, 0x55, 0xAA, 0x12, 0x34,
                                                           0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x01, 0x02,
                                                           0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};
  script.Ui("DL2ABC", "DL1QW", "", kPidText, ByteView(kBinary.data(), kBinary.size()));

  // A long text cut into two AX.25 segments (PID 08): the first carries the inner PID.
  std::string_view first =
      "\x81\xF0"
      "Erster Teil eines segmentierten Rahmens, ";
  std::string_view second = std::string_view("\x00zweiter und letzter Teil.\r", 27);
  script.Ui("DL2ABC", "DL1QW", "", 0x08, first);
  script.Ui("DL2ABC", "DL1QW", "", 0x08, second);
}

}  // namespace qw

// A connected session of the demo scene over a digipeater: connect, a dialogue whose
// send sequence numbers wrap past 7, a lost frame answered by a reject, and the
// disconnect.

#include "demo/DemoScene.h"
#include "platform/Cp850.h"

namespace qw {

void AddConnectedSession(DemoScript& script) {
  DemoLink link(script, "DK5ZB", "DB0QWK", "DB0HAM*");
  link.Connect();
  link.Info(false, "[QWK-1.0-BFHM$]\rHallo DK5ZB, willkommen in der Mailbox DB0QWK.\r");
  link.Info(false, "Neue Nachrichten: 3 in ALL, 1 in OS2\rDB0QWK (DK5ZB)>\r", true);
  link.Rr(true);
  link.Info(true, "L\r");
  link.Rr(false);
  for (int i = 1; i <= 6; ++i) {
    static const std::string_view kLines[] = {
        "  1 ALL    DL1QW  12.12.26 Relaisfunkabend am Freitag\r",
        "  2 ALL    DK7XY  14.12.26 Suche Antenne für 23 cm\r"_cp,
        "  3 ALL    DB0HAM 17.12.26 Wartung am Digipeater\r",
        "  4 OS2    DL2ABC 18.12.26 Neue Version des Terminals\r",
        "  5 TNC    DL1QW  20.12.26 KISS-Firmware aktualisiert\r",
        "  6 ALL    DK5ZB  21.12.26 Danke für die Hilfe\r"_cp,
    };
    link.Info(false, kLines[i - 1], i == 6);
  }
  link.Rr(true);
  link.Info(true, "R 4\r");
  link.Info(false, "Von: DL2ABC  An: OS2 @WW\rBetreff: Neue Version des Terminals\r");
  // One frame is lost on the channel: the caller rejects the next one and the
  // mailbox sends again from the missing frame.
  link.Lose(false);
  link.Info(false, "Viel Spaß damit, 73 de DL2ABC\r"_cp, true);
  link.Rej(true);
  link.Info(false, "Die neue Version kann jetzt auch Farben im Monitor.\r");
  link.Info(false, "Viel Spaß damit, 73 de DL2ABC\r"_cp, true);
  link.Rr(true);
  link.Info(true, "B\r");
  link.Info(false, "73 und vy 55 de DB0QWK\r");
  link.Disconnect();
}

}  // namespace qw

// A BBS forwarding session of the demo scene: the mailbox DB0QWK connects DB0HAM and
// forwards its mail as plain text, each message announced by the header line of its
// BBS software. Two bulletins come with the first header form ("de:" and "Bytes" in
// fixed columns, a bulletin-ID line), a board message with the second form (">" in
// column 8, " Lines " and " Bytes "), a personal message, and the first bulletin once
// more, as it happens when a link broke after a message went through. The text goes
// out in frames of at most 128 bytes, so lines are cut between frames.
//
// Each announced size is what the mail-spy capture counts (the lines' lengths: all of
// them in the first form, the lines after the first empty one in the second), so every
// message ends with its last line.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "demo/DemoScene.h"
#include "platform/Cp850.h"

namespace qw {
namespace {

constexpr std::size_t kPaclen = 128;
constexpr int kWindow = 7;

std::string Pad(std::string_view text, std::size_t width) {
  std::string out(text);
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

std::string RightAligned(const std::string& text, std::size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

std::size_t Length(const std::vector<std::string>& lines) {
  std::size_t total = 0;
  for (const std::string& line : lines) total += line.size();
  return total;
}

// The first form: board and distribution in columns 1-17, "de:" and the sender from
// 18, the date from 28, the size ending in column 52, "Bytes" from 54. The size counts
// every line of the message, the header line too; its width never changes.
std::vector<std::string> Form1Message(std::string_view boardAt, std::string_view from, std::string_view date,
                                      std::string_view title, std::string_view thirdLine, std::string_view fourthLine,
                                      std::initializer_list<std::string_view> body) {
  auto header = [&](std::size_t size) {
    return Pad(boardAt, 17) + "de:" + Pad(from, 6) + " " + std::string(date) + RightAligned(std::to_string(size), 11) +
           " Bytes";
  };
  std::vector<std::string> lines = {header(0), std::string(title), std::string(thirdLine), std::string(fourthLine)};
  for (std::string_view line : body) lines.emplace_back(line);
  lines[0] = header(Length(lines));
  return lines;
}

// The second form: the sender padded to 6, " > ", the board padded to 8, the date from
// column 19, the line count and " Lines ", the size and " Bytes ". The size counts the
// body: the lines after the empty one that ends the header lines.
std::vector<std::string> Form2Message(std::string_view from, std::string_view board, std::string_view date,
                                      std::initializer_list<std::string_view> headerLines,
                                      std::initializer_list<std::string_view> body) {
  std::size_t bodyLength = 0;
  for (std::string_view line : body) bodyLength += line.size();
  std::vector<std::string> lines = {Pad(from, 6) + " > " + Pad(board, 8) + " " + std::string(date) + " " +
                                    std::to_string(body.size()) + " Lines " + std::to_string(bodyLength) +
                                    " Bytes #90 @WW"};
  for (std::string_view line : headerLines) lines.emplace_back(line);
  lines.emplace_back();
  for (std::string_view line : body) lines.emplace_back(line);
  return lines;
}

// Sends text from the forwarding mailbox in frames of at most kPaclen bytes; the
// receiver acknowledges every window and at the end.
class Forwarder {
 public:
  explicit Forwarder(DemoLink& link) : link_(link) {}

  void Send(const std::string& text) {
    for (std::size_t at = 0; at < text.size(); at += kPaclen) Frame(text.substr(at, kPaclen));
  }
  void SendMessage(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r";
    Send(text);
    Acknowledge();
  }
  // One frame of its own per line.
  void Frame(const std::string& bytes) {
    link_.Info(true, bytes, unacked_ + 1 == kWindow);
    if (++unacked_ == kWindow) Acknowledge();
  }
  void Acknowledge() {
    if (unacked_ == 0) return;
    link_.Rr(false);
    unacked_ = 0;
  }

 private:
  DemoLink& link_;
  int unacked_ = 0;
};

}  // namespace

void AddMailForwarding(DemoScript& script) {
  DemoLink link(script, "DB0QWK", "DB0HAM");
  link.Connect();
  link.Info(false, "[BAYCOM-1.6-H$]\rDB0HAM Mailbox Hamburg\r>\r", true);
  link.Rr(true);
  Forwarder forward(link);
  forward.Frame("[QWK-1.0-H$]\r");
  forward.Acknowledge();

  const std::vector<std::string> relais =
      Form1Message("ALL @EU", "DL1QW", "12.12.26 18:30", "Relaisfunkabend am Freitag",
                   "*** Bulletin-ID: 121226DL1QW1 ***", "Lifetime: 30",
                   {"Hallo zusammen,", "",
                    "am Freitag ab 20 Uhr treffen wir uns wieder zum Relaisfunkabend auf DB0QWK. Themen sind die neue "
                    "Digipeater-Software, die Antenne auf dem Wasserturm und die Planung des Fieldday im Juni.",
                    "Gäste sind wie immer willkommen."_cp, "", "73 de Klaus, DL1QW"});
  forward.SendMessage(relais);

  forward.SendMessage(Form1Message("TNC @DL", "DL1QW", "20.12.26 09:05", "KISS-Firmware aktualisiert",
                                   "*** Bulletin-ID: 201226DB0QWK ***", "Lifetime: 60",
                                   {"Die KISS-Firmware 2.4 für den TNC-3 ist auf der Mailbox abgelegt."_cp,
                                    "Sie behebt den Fehler beim Umschalten auf 9600 Baud.", "73 de DL1QW"}));

  forward.SendMessage(
      Form2Message("DL2ABC", "OS2", "18.12.26 09:15",
                   {"Subj: Neue Version des Terminals", "From: DL2ABC @DB0QWK.#HH.DEU.EU", "To  : OS2 @WW"},
                   {"Die neue Version kann jetzt auch Farben im Monitor.",
                    "Wer sie testen möchte: im Verzeichnis OS2 der Mailbox."_cp, "Viel Spaß damit, 73 de DL2ABC"_cp}));

  // The first bulletin once more: the archive keeps it once.
  forward.SendMessage(relais);

  forward.SendMessage(Form1Message(
      "DK5ZB @DB0HAM", "DK7XY", "14.12.26 21:40", "Antenne für 23 cm"_cp, "*** Persönliche Nachricht ***"_cp,
      "Lifetime: 90", {"Hallo Bernd,", "die Antenne für 23 cm kannst du am Samstag abholen."_cp, "73 de Uwe, DK7XY"}));

  // The end of the forwarding, a line per frame, until the mailbox's last message has
  // left the receiver's reordering window (a batch of eight frames).
  static const std::string_view kClosing[] = {"*** 5 Nachrichten weitergeleitet\r",
                                              "*** keine Nachrichten abgelehnt\r",
                                              "F>\r",
                                              "FF\r",
                                              "*** Rückweiterleitung: keine Post\r"_cp,
                                              "*** DB0QWK > DB0HAM beendet\r",
                                              "73 de DB0QWK\r",
                                              "*** Trenne Verbindung\r"};
  std::size_t next = 0;
  do {
    forward.Frame(std::string(kClosing[next % std::size(kClosing)]));
    ++next;
  } while (link.NextSend(true) != 1);
  forward.Acknowledge();
  link.Info(false, "*** Danke, 73 de DB0HAM\r", true);
  link.Rr(true);
  link.Disconnect();
}

}  // namespace qw

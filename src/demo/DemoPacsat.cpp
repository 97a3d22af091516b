// PACSAT file broadcasts of the demo scene: a BBS broadcasts two files in pieces to
// QST-1 with PID BB. The first, a short bulletin, comes out of order, with one piece
// damaged on the way and one heard twice; the second has a header longer than the first
// piece, and that first piece is relayed by a station that sends it with PID F0 (the
// monitor header parser turns such UI frames to QST-1 into broadcast frames). Both
// files are complete at the end of the scene.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "checksum/Crc16.h"
#include "decode/Pids.h"
#include "demo/DemoScene.h"
#include "platform/Cp850.h"

namespace qw {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::string_view kServer = "DB0QWK-5";
constexpr std::string_view kRelay = "DL2ABC";
constexpr std::string_view kBroadcastTo = "QST-1";
constexpr std::uint8_t kLastPiece = 0x20;
constexpr std::size_t kPieceSize = 160;

constexpr std::uint32_t kBulletinId = 0x3E81;
constexpr std::uint32_t kLongHeaderId = 0x3E82;
// 22 March 1997, 18:30 and 19:05.
constexpr std::uint32_t kCreated = 859055400;
constexpr std::uint32_t kUploaded = 859057500;

void AddNumber(Bytes& out, std::uint32_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// One header item: number, length, data.
void AddItem(Bytes& out, std::uint16_t number, std::string_view data) {
  AddNumber(out, number, 2);
  out.push_back(static_cast<std::uint8_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
}

void AddNumberItem(Bytes& out, std::uint16_t number, std::uint32_t value, std::size_t width) {
  AddNumber(out, number, 2);
  out.push_back(static_cast<std::uint8_t>(width));
  AddNumber(out, value, width);
}

// The body checksum of a PACSAT header: the sum of the body's bytes, modulo 65536.
std::uint32_t BodyChecksum(std::string_view body) {
  std::uint32_t sum = 0;
  for (char c : body) sum += static_cast<std::uint8_t>(c);
  return sum & 0xFFFF;
}

struct FileText {
  std::uint32_t id;
  std::string_view name;
  std::string_view destination;
  std::string_view bid;
  std::string_view title;
  std::string_view keywords;
  std::string_view body;
};

// The whole file: PACSAT header (its size and body offset filled in), then the body.
Bytes PacsatFile(const FileText& text) {
  Bytes header = {0xAA, 0x55};
  AddNumberItem(header, 0x01, text.id, 4);
  AddItem(header, 0x02, text.name);
  AddItem(header, 0x03, "TXT");
  const std::size_t sizeAt = header.size() + 3;
  AddNumberItem(header, 0x04, 0, 4);
  AddNumberItem(header, 0x05, kCreated, 4);
  AddNumberItem(header, 0x06, kCreated, 4);
  AddNumberItem(header, 0x08, 0, 1);
  AddNumberItem(header, 0x09, BodyChecksum(text.body), 2);
  const std::size_t offsetAt = header.size() + 3;
  AddNumberItem(header, 0x0B, 0, 2);
  AddItem(header, 0x10, "DL1QW");
  AddItem(header, 0x11, "DL1QW");
  AddNumberItem(header, 0x12, kUploaded, 4);
  AddItem(header, 0x14, text.destination);
  AddItem(header, 0x20, "B");
  AddItem(header, 0x21, text.bid);
  AddItem(header, 0x22, text.title);
  if (!text.keywords.empty()) AddItem(header, 0x23, text.keywords);
  AddItem(header, 0x00, "");

  const auto bodyOffset = static_cast<std::uint32_t>(header.size());
  const auto fileSize = static_cast<std::uint32_t>(header.size() + text.body.size());
  for (std::size_t i = 0; i < 4; ++i) header[sizeAt + i] = static_cast<std::uint8_t>(fileSize >> (8 * i));
  for (std::size_t i = 0; i < 2; ++i) header[offsetAt + i] = static_cast<std::uint8_t>(bodyOffset >> (8 * i));
  header.insert(header.end(), text.body.begin(), text.body.end());
  return header;
}

// The broadcast frame of piece `index` of the file; the check bytes are spoilt when
// `damaged` (a bit error on the channel).
Bytes PieceFrame(const FileText& text, const Bytes& file, std::size_t index, bool damaged = false) {
  const std::size_t offset = index * kPieceSize;
  const std::size_t end = std::min(file.size(), offset + kPieceSize);
  Bytes frame;
  frame.push_back(end == file.size() ? kLastPiece : 0);
  AddNumber(frame, text.id, 4);
  frame.push_back(0);  // file type
  AddNumber(frame, static_cast<std::uint32_t>(offset), 3);
  frame.insert(frame.end(), file.begin() + static_cast<std::ptrdiff_t>(offset),
               file.begin() + static_cast<std::ptrdiff_t>(end));
  std::uint16_t crc = Crc16(0, ByteView(frame.data(), frame.size()));
  if (damaged) crc ^= 0x0420;
  frame.push_back(static_cast<std::uint8_t>(crc >> 8));
  frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
  return frame;
}

void Broadcast(DemoScript& script, const Bytes& frame, std::uint8_t pid = kPidBroadcast,
               std::string_view from = kServer) {
  script.Ui(from, kBroadcastTo, "", pid, ByteView(frame.data(), frame.size()));
}

constexpr FileText kBulletin = {kBulletinId,
                                "KEPLER",
                                "AMSAT @WW",
                                "16001_DB0QWK",
                                "Keplerdaten KW 12\r",
                                "",
                                "AO-10\r"
                                "1 14129U 83058B   97079.52873510 -.00000049  00000-0  10000-3 0  4417\r"
                                "2 14129  26.5076 295.6180 6015740 348.1327   1.1736  2.05877766100929\r"
                                "UO-14\r"
                                "1 20437U 90005B   97080.19364706  .00000041  00000-0  32521-4 0  7413\r"
                                "2 20437  98.5226 150.9561 0011374 123.6812 236.5456 14.29982373373180\r"
                                "73 de DL1QW\r"};

constexpr FileText kLongHeader = {kLongHeaderId,
                                  "RUNDSPR",
                                  "ALL",
                                  "16002_DB0QWK",
                                  "Rundspruch: Fieldday am Wochenende, neue Öffnungszeiten der Mailbox\r"_cp,
                                  "DL",
                                  "Am Samstag Fieldday auf dem Hohen Berg, Aufbau ab 9 Uhr.\r"
                                  "Die Mailbox DB0QWK ist wieder rund um die Uhr erreichbar.\r"};

}  // namespace

void AddPacsatBroadcast(DemoScript& script) {
  const Bytes bulletin = PacsatFile(kBulletin);  // three pieces, the header in the first
  Broadcast(script, PieceFrame(kBulletin, bulletin, 1));
  Broadcast(script, PieceFrame(kBulletin, bulletin, 2));        // end flag, the first piece missing
  Broadcast(script, PieceFrame(kBulletin, bulletin, 0, true));  // dropped: bad CRC
  Broadcast(script, PieceFrame(kBulletin, bulletin, 1));        // heard again
  Broadcast(script, PieceFrame(kBulletin, bulletin, 0));        // the file is complete

  const Bytes notice = PacsatFile(kLongHeader);  // two pieces, the header reaching into the second
  Broadcast(script, PieceFrame(kLongHeader, notice, 0), kPidText, kRelay);
  for (std::size_t piece = 1; piece * kPieceSize < notice.size(); ++piece)
    Broadcast(script, PieceFrame(kLongHeader, notice, piece));
}

}  // namespace qw

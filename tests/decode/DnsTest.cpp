#include "decode/Dns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IpTestBench.h"
#include "decode/Ip.h"
#include "platform/Cp850.h"

namespace qw {
namespace {

using ShowDnsTest = IpDecodeTest;

const std::string kDns = S("░░DNS░░"_cp);

// A name as labels ended by a zero byte: "www.ampr.org".
Bytes Name(std::string_view dotted) {
  Bytes name;
  while (!dotted.empty()) {
    const std::size_t dot = dotted.find('.');
    const std::string_view label = dotted.substr(0, dot);
    name.push_back(static_cast<std::uint8_t>(label.size()));
    name.insert(name.end(), label.begin(), label.end());
    dotted = dot == std::string_view::npos ? std::string_view() : dotted.substr(dot + 1);
  }
  name.push_back(0);
  return name;
}

Bytes Pointer(std::uint16_t offset) {
  return {static_cast<std::uint8_t>(0xC0 | offset >> 8), static_cast<std::uint8_t>(offset)};
}

Bytes Header(std::uint16_t id, std::uint16_t flags, std::uint16_t qd, std::uint16_t an, std::uint16_t ns = 0,
             std::uint16_t ar = 0) {
  Bytes h(12, 0);
  PutBe16(h, 0, id);
  PutBe16(h, 2, flags);
  PutBe16(h, 4, qd);
  PutBe16(h, 6, an);
  PutBe16(h, 8, ns);
  PutBe16(h, 10, ar);
  return h;
}

Bytes Be16(std::uint16_t value) { return {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)}; }

// Type, class 1, time to live 3600, data length and data.
Bytes Record(std::uint16_t type, const Bytes& data) {
  return Join({Be16(type), Be16(1), {0, 0, 0x0E, 0x10}, Be16(static_cast<std::uint16_t>(data.size())), data});
}

// A response: the question www.ampr.org at 12, an alias to gate + pointer to "ampr.org"
// (offset 16), and the address of the alias target (a pointer to the alias data at 42).
Bytes AliasAnswer() {
  return Join({Header(0x1234, 0x8580, 1, 2), Name("www.ampr.org"), Be16(1), Be16(1),  // question: 12..29
               Pointer(12), Record(5, Join({{4, 'g', 'a', 't', 'e'}, Pointer(16)})),  // 30..48, data at 42
               Pointer(42), Record(1, {44, 1, 2, 3})});                               // 49..64
}

TEST_F(ShowDnsTest, StandardQuery) {
  ShowDns(ctx, ViewOf(Join({Header(0x1234, 0x0100, 1, 0), Name("db0xyz.ampr.org"), Be16(1), Be16(1)})));
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         kDns + " Id:4660 -  opcode=0 rc=0 query  recurs.desir.",
                         "1 Frage(n), 0 RR-Antworte(n), 0 AuthRR, 0 AddRR ",
                         "-Question: db0xyz.ampr.org. -  qtyp=1 qclass=1",
                         "",
                     }));
}

TEST_F(ShowDnsTest, HeaderFlagsOpcodeAndReturnCode) {
  struct Case {
    std::uint16_t flags;
    std::string line;
  };
  const Case cases[] = {
      {0x0000, " Id:1 -  opcode=0 rc=0 query "},
      {0x8583, " Id:1 -  opcode=0 rc=3 response  recurs.desir. recurs.avail. Autho."},
      {0x2A05, " Id:1 -  opcode=5 rc=5 query  Trunc."},
      {0xFFFF, " Id:1 -  opcode=15 rc=15 response  recurs.desir. recurs.avail. Autho. Trunc."},
  };
  for (const Case& c : cases) {
    Reset();
    ShowDns(ctx, ViewOf(Header(1, c.flags, 0, 0)));
    EXPECT_EQ(Lines().at(0), kDns + c.line) << c.flags;
  }
}

TEST_F(ShowDnsTest, AnswersWithCompressedNames) {
  ShowDns(ctx, ViewOf(AliasAnswer()));
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         kDns + " Id:4660 -  opcode=0 rc=0 response  recurs.desir. recurs.avail. Autho.",
                         "1 Frage(n), 2 RR-Antworte(n), 0 AuthRR, 0 AddRR ",
                         "-Question: www.ampr.org. -  qtyp=1 qclass=1",
                         "-AnswerRR: www.ampr.org. -  qtyp=5 qclass=1  Alias: gate.ampr.org.",
                         "-AnswerRR: gate.ampr.org. -  qtyp=1 qclass=1  IP-Adresse: 44...",
                         "",
                     }));
}

TEST_F(ShowDnsTest, AllThreeSectionsAndOtherTypes) {
  // One answer (name server), one authority record (MX, dumped), one additional (A).
  const Bytes message =
      Join({Header(9, 0x8400, 0, 1, 1, 1), Name("ampr.org"),  // 12..21
            Record(2, Join({{2, 'n', 's'}, Pointer(12)})),    // data at 32
            Pointer(12), Record(15, Join({Be16(10), Pointer(32)})), Pointer(32), Record(1, {44, 0, 0, 1})});
  ShowDns(ctx, ViewOf(message));
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         kDns + " Id:9 -  opcode=0 rc=0 response  Autho.",
                         "0 Frage(n), 1 RR-Antworte(n), 1 AuthRR, 1 AddRR ",
                         "-AnswerRR: ampr.org. -  qtyp=2 qclass=1  Namserver: ns.ampr.org.",
                         "-AnswerRR: ampr.org. -  qtyp=15 qclass=100 0A C0 20   ..\xC0 ",
                         "-AnswerRR: ns.ampr.org. -  qtyp=1 qclass=1  IP-Adresse: 44...",
                         "",
                     }));
}

TEST_F(ShowDnsTest, PointerRulesAndLoops) {
  struct Case {
    const char* what;
    Bytes name;  // the question name, at offset 12
    std::string shown;
  };
  const Case cases[] = {
      {"pointer to itself", Pointer(12), ""},
      {"loop back to the name's start", Join({{1, 'a'}, Pointer(12)}), "a."},
      {"forward pointer", Join({{1, 'a'}, Pointer(40)}), "a."},
      {"pointer beyond the message", Join({{1, 'a'}, Pointer(0x3FFF)}), "a."},
      {"pointer into the header", Join({{1, 'a'}, Pointer(2)}), "a."},
      {"label type 0x40 ends the name", {1, 'a', 0x41, 'b', 0}, "a."},
  };
  for (const Case& c : cases) {
    Reset();
    const Bytes message = Join({Header(1, 0, 1, 0), c.name, Be16(1), Be16(1), Bytes(30, 0)});
    ShowDns(ctx, ViewOf(message));
    EXPECT_EQ(Lines().at(2).substr(0, 11 + c.shown.size() + 4), "-Question: " + c.shown + " -  ") << c.what;
  }
}

TEST_F(ShowDnsTest, PointerToAPointerWritesNothingForThatPart) {
  // Question 2 points at question 1's name, question 3 at question 2's pointer.
  const Bytes message = Join({Header(1, 0, 3, 0), Name("a"), Be16(1), Be16(1),  // 12..18
                              Pointer(12), Be16(1), Be16(1),                    // 19..24
                              Join({{1, 'b'}, Pointer(19)}), Be16(1), Be16(1)});
  ShowDns(ctx, ViewOf(message));
  const std::vector<std::string> lines = Lines();
  EXPECT_EQ(lines.at(2), "-Question: a. -  qtyp=1 qclass=1");
  EXPECT_EQ(lines.at(3), "-Question: a. -  qtyp=1 qclass=1");
  EXPECT_EQ(lines.at(4), "-Question: b. -  qtyp=1 qclass=1");
}

TEST_F(ShowDnsTest, LongPointerChainStopsAfterTheJumpLimit) {
  // An unknown record whose data holds 40 names "x" each pointing to the one before
  // (all backwards), then a record whose name points to the last of them.
  Bytes chain = {1, 'x', 0};
  std::vector<std::uint16_t> starts = {23};
  for (int i = 1; i < 40; ++i) {
    const std::uint16_t at = static_cast<std::uint16_t>(23 + chain.size());
    chain = Join({chain, {1, 'x'}, Pointer(starts.back())});
    starts.push_back(at);
  }
  const Bytes message = Join({Header(1, 0, 0, 2), {0}, Record(99, chain), Pointer(starts.back()), Record(1, {44})});
  ShowDns(ctx, ViewOf(message));
  const std::vector<std::string> lines = Lines();
  std::string expected = "-AnswerRR: ";
  for (int i = 0; i < kMaxDnsPointerJumps; ++i) expected += "x.";
  EXPECT_EQ(lines.at(lines.size() - 2), expected + " -  qtyp=1 qclass=1  IP-Adresse: 44...");
}

TEST_F(ShowDnsTest, TruncatedMessagesShowWhatTheyHave) {
  const Bytes full = AliasAnswer();
  ASSERT_EQ(full.size(), 65u);
  struct Case {
    std::size_t cut;
    std::string last;
  };
  const Case cases[] = {
      {12, "-Question: (Rest fehlt)"},
      {20, "-Question: www.amp (Rest fehlt)"},
      {26, "-Question: www.ampr.org. (Rest fehlt)"},
      {28, "-Question: www.ampr.org. (Rest fehlt)"},
      {30, "-AnswerRR: (Rest fehlt)"},
      {31, "-AnswerRR: (Rest fehlt)"},
      {36, "-AnswerRR: www.ampr.org. -  qtyp=5 qclass=1 (Rest fehlt)"},
      {42, "-AnswerRR: www.ampr.org. -  qtyp=5 qclass=1  Alias: (Rest fehlt)"},
      {45, "-AnswerRR: www.ampr.org. -  qtyp=5 qclass=1  Alias: ga (Rest fehlt)"},
      {61, "-AnswerRR: gate.ampr.org. -  qtyp=1 qclass=1  IP-Adresse: (Rest fehlt)"},
      {63, "-AnswerRR: gate.ampr.org. -  qtyp=1 qclass=1  IP-Adresse: 44... (Rest fehlt)"},
  };
  for (const Case& c : cases) {
    Reset();
    ShowDns(ctx, ViewOf(Cut(full, c.cut)));
    EXPECT_EQ(Lines().back(), S(c.last)) << c.cut;
  }
}

TEST_F(ShowDnsTest, CountsBeyondTheMessage) {
  // 65535 of each announced, nothing there: one note, no endless loop.
  ShowDns(ctx, ViewOf(Header(1, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF)));
  EXPECT_EQ(Lines(), (std::vector<std::string>{kDns + " Id:1 -  opcode=0 rc=0 query ",
                                               "65535 Frage(n), 65535 RR-Antworte(n), 65535 AuthRR, 65535 AddRR ",
                                               "-Question: (Rest fehlt)"}));
  Reset();
  ShowDns(ctx, ViewOf(Join({Header(1, 0, 0, 3), {0}, Record(16, {'a', 'b', 'c'})})));
  EXPECT_EQ(Lines().back(), "-AnswerRR: (Rest fehlt)");
}

TEST_F(ShowDnsTest, RecordDataCutOrOverrun) {
  // Dumped data cut short: the note follows the dump.
  const Bytes txt = Join({Header(1, 0x8000, 0, 1), {0}, Record(16, {'a', 'b', 'c', 'd'})});
  ShowDns(ctx, ViewOf(Cut(txt, txt.size() - 1)));
  EXPECT_EQ(Lines().back(), "(Rest fehlt)");
  EXPECT_EQ(Lines().at(Lines().size() - 2), "-AnswerRR:  -  qtyp=16 qclass=161 62 63   abc");

  // A name server name running past its data: noted, and the next record still shown.
  Reset();
  const Bytes ns = Join({Header(1, 0x8000, 0, 2), {0}, Record(2, {2, 'n', 's'}), {0}, Record(1, {44})});
  ShowDns(ctx, ViewOf(ns));
  const std::vector<std::string> lines = Lines();
  EXPECT_EQ(lines.at(2), "-AnswerRR:  -  qtyp=2 qclass=1  Namserver: ns. (Rest fehlt)");
  EXPECT_EQ(lines.at(3), "-AnswerRR:  -  qtyp=1 qclass=1  IP-Adresse: 44...");
}

TEST_F(ShowDnsTest, ShortHeaderIsDumped) {
  ShowDns(ctx, ViewOf({0x12, 0x34, 0x01}));
  EXPECT_EQ(Written(), kDns + S(" (Kopf ist nicht komplett)\r\n12 34 01   .4.\r\n"_cp));
}

TEST_F(ShowDnsTest, QueryInsideIpAndUdp) {
  const Bytes query = Join({Header(0x0102, 0x0100, 1, 0), Name("ampr.org"), Be16(1), Be16(1)});
  ShowIp(ctx, ViewOf(Ipv4({.protocol = 17}, Udp(1024, 53, query))));
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         S("░░IP░░░[44.1.2.3]»[44.4.5.6] totLen:54 ttl:64"_cp),
                         S("░░UDP░░Ports:1024»53 Len:34"_cp),
                         kDns + " Id:258 -  opcode=0 rc=0 query  recurs.desir.",
                         "1 Frage(n), 0 RR-Antworte(n), 0 AuthRR, 0 AddRR ",
                         "-Question: ampr.org. -  qtyp=1 qclass=1",
                         "",
                     }));
}

}  // namespace
}  // namespace qw

// A real soundmodem end to end: Direwolf (which nobody here wrote) decodes audio that
// its own gen_packets made, serves the frames as KISS on TCP, and quelwick --source
// kiss-tcp shows every one of them, decoded, in line mode; what quelwick records with
// --pcap-out opens in tshark with the same addresses.
//
// Direwolf 1.6 listens on every address and cannot be told to keep to loopback, so
// both programs run in a private network namespace (unshare -n) whose only interface
// is its own loopback: the test opens nothing to the outside.

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "PcapTshark.h"
#include "testsupport/Process.h"
#include "testsupport/TempDir.h"

namespace qw::test {
namespace {

// Runs inside the namespace, in the work folder: $1 the number of frames, $2 quelwick.
// Each wait looks every 0.1 s and gives up after a minute.
constexpr const char* kScript = R"sh(#!/bin/sh
set -u
frames=$1
quelwick=$2
dw=
q=
trap 'touch finished; [ -n "$q" ] && kill $q 2>/dev/null; [ -n "$dw" ] && kill $dw 2>/dev/null' EXIT
wait_for() {
  i=0
  until "$@"; do
    i=$((i + 1))
    [ $i -ge 600 ] && return 1
    sleep 0.1
  done
}
listening() { grep -q "Ready to accept KISS TCP client" direwolf.log 2>/dev/null; }
connected() { grep -q "KISS 127.0.0.1:8001: verbunden" quelwick.out 2>/dev/null; }
all_shown() { [ "$(grep -c 'AX25' quelwick.out 2>/dev/null)" -ge "$frames" ]; }
finished() { [ -e finished ]; }

ip link set lo up || { echo "cannot bring up loopback"; exit 10; }
# The audio goes in once quelwick is connected (KISS hands on only what is received
# while a client listens); stdin then stays open, or Direwolf would end at its end.
{ wait_for connected && cat packets.wav; wait_for finished; } |
  direwolf -c direwolf.conf -t 0 - > direwolf.log 2>&1 &
dw=$!
wait_for listening || { echo "Direwolf does not listen"; exit 11; }
"$quelwick" --source kiss-tcp:127.0.0.1:8001 --pcap-out recorded.pcap > quelwick.out 2> quelwick.err < /dev/null &
q=$!
wait_for connected || { echo "quelwick did not connect"; exit 12; }
wait_for all_shown || echo "not every frame was shown"
kill -TERM $q
wait $q
echo "quelwick exit $?"
q=
)sh";

constexpr const char* kDirewolfConfig =
    "ADEVICE stdin null\n"
    "ARATE 44100\n"
    "CHANNEL 0\n"
    "MODEM 1200\n"
    "KISSPORT 8001\n"
    "AGWPORT 0\n";

struct Generated {
  const char* monitorForm;  // what gen_packets reads: SRC>DST,DIGIS:information
  const char* shownAs;      // how quelwick's header line names the addresses
  const char* addresses;    // what tshark reads back
};

const std::vector<Generated> kFrames = {
    {"DL1ABC>QST,DB0XYZ*,WIDE2-1:Hello number 1", "░░AX25░DL1ABC»QST (DB0XYZ* WIDE2-1)", "DL1ABC>QST,DB0XYZ,WIDE2-1"},
    {"DB0QWK>BEACON:Quelwick Mailbox beacon 2", "░░AX25░DB0QWK»BEACON", "DB0QWK>BEACON"},
    {"DK5ZB-15>CQ,DB0AAA*,DB0BBB*,DB0CCC:three digipeaters 3", "░░AX25░DK5ZB-15»CQ (DB0AAA* DB0BBB* DB0CCC)",
     "DK5ZB-15>CQ,DB0AAA,DB0BBB,DB0CCC"},
    {"OE1XYZ-7>ID:frame number 4", "░░AX25░OE1XYZ-7»ID", "OE1XYZ-7>ID"},
    {"DL2XY>MAIL,DB0HAM*:last of five", "░░AX25░DL2XY»MAIL (DB0HAM*)", "DL2XY>MAIL,DB0HAM"},
};

std::string InfoOf(const Generated& frame) {
  const std::string form = frame.monitorForm;
  return form.substr(form.find(':') + 1);
}

void WriteFile(const std::string& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr) << path;
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
}

// Why this machine cannot run the test, or empty.
std::string MissingTool() {
  for (const char* tool : {"direwolf", "gen_packets", "unshare", "ip"})
    if (!ProgramOnPath(tool))
      return std::string(tool) + " is not installed (scripts/install-deps.sh installs direwolf and iproute2)";
  ProcessResult probe = RunProcess({{"unshare", "-n", "true"}, "", {}, ""});
  if (probe.exitCode != 0) return "no private network namespace may be made here (unshare -n): " + probe.errors;
  return "";
}

TEST(Direwolf, EveryFrameItDecodesIsShownDecodedAndRecorded) {
  if (const std::string missing = MissingTool(); !missing.empty()) GTEST_SKIP() << missing;
  TempDir work;
  std::string messages;
  for (const Generated& frame : kFrames) messages += std::string(frame.monitorForm) + "\n";
  WriteFile(work / "messages.txt", messages);
  WriteFile(work / "direwolf.conf", kDirewolfConfig);
  WriteFile(work / "run.sh", kScript);
  ProcessResult generate =
      RunProcess({{"gen_packets", "-o", work / "packets.wav", work / "messages.txt"}, work.Path(), {}, ""});
  ASSERT_EQ(generate.exitCode, 0) << generate.output << generate.errors;

  ProcessResult run =
      RunProcess({{"unshare", "-n", "sh", work / "run.sh", std::to_string(kFrames.size()), BinDir() + "/quelwick"},
                  work.Path(),
                  {},
                  ""},
                 std::chrono::seconds(240));
  const std::string shown = ReadFileBytes(work / "quelwick.out");
  const std::string context = "script: " + run.output + run.errors + "\nquelwick:\n" + shown +
                              ReadFileBytes(work / "quelwick.err") + "\ndirewolf:\n" +
                              ReadFileBytes(work / "direwolf.log");
  ASSERT_FALSE(run.timedOut) << context;
  ASSERT_EQ(run.exitCode, 0) << context;
  EXPECT_NE(run.output.find("quelwick exit 0"), std::string::npos) << context;

  // Each generated frame once, in order, with its information bytes on the next line.
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = shown.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(shown.substr(start, end - start));
  std::vector<std::size_t> headerLines;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].starts_with("░░AX25░")) headerLines.push_back(i);
  ASSERT_EQ(headerLines.size(), kFrames.size()) << context;
  // A UI frame (Direwolf sets both C bits alike, so no command/response mark is
  // promised), PID F0, the time of arrival, and the information length: gen_packets
  // keeps the line end, so each field ends with LF.
  const std::regex rest(R"( UI[\^v!+-]? Text  \d\d:\d\d:\d\d Len:(\d+))");
  for (std::size_t f = 0; f < kFrames.size(); ++f) {
    const std::string& header = lines[headerLines[f]];
    const std::string named = kFrames[f].shownAs;
    ASSERT_TRUE(header.starts_with(named)) << header;
    std::smatch match;
    const std::string tail = header.substr(named.size());
    ASSERT_TRUE(std::regex_match(tail, match, rest)) << header;
    EXPECT_EQ(match[1], std::to_string(InfoOf(kFrames[f]).size() + 1)) << header;
    ASSERT_LT(headerLines[f] + 1, lines.size());
    EXPECT_TRUE(lines[headerLines[f] + 1].starts_with(InfoOf(kFrames[f]))) << lines[headerLines[f] + 1];
  }
  EXPECT_NE(shown.find(" KISS 127.0.0.1:8001: verbunden\n"), std::string::npos);
  EXPECT_EQ(shown.find("fehlerhaft"), std::string::npos) << "Direwolf sends no malformed frames";

  if (!ProgramOnPath("tshark")) GTEST_SKIP() << "tshark is not installed (scripts/install-deps.sh installs it)";
  TsharkRead read = TsharkAddresses(work / "recorded.pcap");
  ASSERT_TRUE(read.ok) << read.errors;
  std::vector<std::string> expected;
  for (const Generated& frame : kFrames) expected.emplace_back(frame.addresses);
  EXPECT_EQ(read.frames, expected);
}

}  // namespace
}  // namespace qw::test

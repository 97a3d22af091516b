// A real soundmodem end to end: Direwolf (which nobody here wrote) decodes audio that
// its own gen_packets made, serves the frames as KISS on TCP and to AGWPE clients, and
// quelwick --source kiss-tcp shows every one of them, decoded, in line mode; what
// quelwick records with --pcap-out opens in tshark with the same addresses. A quelwick
// with --source agw beside it shows the same frames.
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

// Runs inside the namespace, in the work folder: $1 the number of frames, $2 quelwick,
// then one argument DIR=SOURCE for each quelwick to run, in its own folder DIR (its
// output DIR/quelwick.out, its capture DIR/recorded.pcap). Each wait looks every 0.1 s
// and gives up after a minute.
constexpr const char* kScript = R"sh(#!/bin/sh
set -u
frames=$1
quelwick=$2
shift 2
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
listening() {
  grep -q "Ready to accept KISS TCP client" direwolf.log 2>/dev/null &&
    grep -q "Ready to accept AGW client" direwolf.log 2>/dev/null
}
each() {
  for run in "$@"; do
    d=${run%%=*}
    "$check" "$d" "${run#*=}" || return 1
  done
}
connected_in() { grep -q ": verbunden" "$1/quelwick.out" 2>/dev/null; }
# Direwolf takes an AGWPE client's first request up to a second after the connection;
# with -d a it logs the request for raw frames.
asked_in() {
  case "$2" in
    agw:*) grep -q "Activate reception of Frames in raw format" direwolf.log 2>/dev/null ;;
    *) true ;;
  esac
}
shown_in() { [ "$(grep -c 'AX25' "$1/quelwick.out" 2>/dev/null)" -ge "$frames" ]; }
connected() { check=connected_in; each "$@" && check=asked_in && each "$@"; }
all_shown() { check=shown_in; each "$@"; }
finished() { [ -e finished ]; }

ip link set lo up || { echo "cannot bring up loopback"; exit 10; }
# The audio goes in once every quelwick is connected (KISS and AGWPE hand on only what
# is received while a client listens); stdin then stays open, or Direwolf would end at
# its end.
{ wait_for connected "$@" && cat packets.wav; wait_for finished; } |
  direwolf -d a -c direwolf.conf -t 0 - > direwolf.log 2>&1 &
dw=$!
wait_for listening || { echo "Direwolf does not listen"; exit 11; }
for run in "$@"; do
  d=${run%%=*}
  mkdir -p "$d"
  (cd "$d" && exec "$quelwick" --source "${run#*=}" --pcap-out recorded.pcap > quelwick.out 2> quelwick.err < /dev/null) &
  q="$q $!"
done
wait_for connected "$@" || { echo "quelwick did not connect"; exit 12; }
wait_for all_shown "$@" || echo "not every frame was shown"
for p in $q; do
  kill -TERM $p
  wait $p
  echo "quelwick exit $?"
done
q=
)sh";

constexpr const char* kDirewolfConfig =
    "ADEVICE stdin null\n"
    "ARATE 44100\n"
    "CHANNEL 0\n"
    "MODEM 1200\n"
    "KISSPORT 8001\n"
    "AGWPORT 8000\n";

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

// Plays the generated audio into Direwolf in a private network namespace, with one
// quelwick for each source, each in the folder of its name below `work`.
struct DirewolfRun {
  ProcessResult run;
  std::string context;  // everything the programs said, for failure messages
};

DirewolfRun RunDirewolf(const TempDir& work, const std::vector<std::pair<std::string, std::string>>& sources) {
  DirewolfRun out;
  std::string messages;
  for (const Generated& frame : kFrames) messages += std::string(frame.monitorForm) + "\n";
  WriteFile(work / "messages.txt", messages);
  WriteFile(work / "direwolf.conf", kDirewolfConfig);
  WriteFile(work / "run.sh", kScript);
  ProcessResult generate =
      RunProcess({{"gen_packets", "-o", work / "packets.wav", work / "messages.txt"}, work.Path(), {}, ""});
  EXPECT_EQ(generate.exitCode, 0) << generate.output << generate.errors;

  std::vector<std::string> command = {
      "unshare", "-n", "sh", work / "run.sh", std::to_string(kFrames.size()), BinDir() + "/quelwick"};
  for (const auto& [dir, source] : sources) command.push_back(dir + "=" + source);
  out.run = RunProcess({command, work.Path(), {}, ""}, std::chrono::seconds(240));
  out.context = "script: " + out.run.output + out.run.errors;
  for (const auto& [dir, source] : sources)
    out.context += "\nquelwick " + source + ":\n" + ReadFileBytes(work / (dir + "/quelwick.out")) +
                   ReadFileBytes(work / (dir + "/quelwick.err"));
  out.context += "\ndirewolf:\n" + ReadFileBytes(work / "direwolf.log");
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

TEST(Direwolf, EveryFrameItDecodesIsShownDecodedAndRecorded) {
  if (const std::string missing = MissingTool(); !missing.empty()) GTEST_SKIP() << missing;
  TempDir work;
  const DirewolfRun dw = RunDirewolf(work, {{"kiss", "kiss-tcp:127.0.0.1:8001"}});
  const ProcessResult& run = dw.run;
  const std::string& context = dw.context;
  const std::string shown = ReadFileBytes(work / "kiss/quelwick.out");
  ASSERT_FALSE(run.timedOut) << context;
  ASSERT_EQ(run.exitCode, 0) << context;
  EXPECT_NE(run.output.find("quelwick exit 0"), std::string::npos) << context;

  // Each generated frame once, in order, with its information bytes on the next line.
  const std::vector<std::string> lines = Lines(shown);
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
  TsharkRead read = TsharkAddresses(work / "kiss/recorded.pcap");
  ASSERT_TRUE(read.ok) << read.errors;
  std::vector<std::string> expected;
  for (const Generated& frame : kFrames) expected.emplace_back(frame.addresses);
  EXPECT_EQ(read.frames, expected);
}

// The frames as shown, without the times of arrival (the two clients may be served a
// second apart) and without the source's own lines.
std::vector<std::string> FramesShown(const std::string& output) {
  const std::regex time(R"( \d\d:\d\d:\d\d )");
  std::vector<std::string> frames;
  bool inFrames = false;
  for (const std::string& line : Lines(output)) {
    if (line.starts_with("░░AX25░")) inFrames = true;
    if (!inFrames || line.starts_with(" Quelle") || line.starts_with("Quelwick ")) continue;
    frames.push_back(std::regex_replace(line, time, " "));
  }
  return frames;
}

TEST(Direwolf, TheAgwSourceShowsTheSameFramesAsTheKissSource) {
  if (const std::string missing = MissingTool(); !missing.empty()) GTEST_SKIP() << missing;
  TempDir work;
  const DirewolfRun dw = RunDirewolf(work, {{"kiss", "kiss-tcp:127.0.0.1:8001"}, {"agw", "agw:127.0.0.1:8000"}});
  ASSERT_FALSE(dw.run.timedOut) << dw.context;
  ASSERT_EQ(dw.run.exitCode, 0) << dw.context;
  const std::string kiss = ReadFileBytes(work / "kiss/quelwick.out");
  const std::string agw = ReadFileBytes(work / "agw/quelwick.out");
  EXPECT_NE(agw.find(" AGW 127.0.0.1:8000: verbunden\n"), std::string::npos) << dw.context;
  const std::vector<std::string> kissFrames = FramesShown(kiss);
  std::size_t headers = 0;
  for (const std::string& line : kissFrames) headers += line.starts_with("░░AX25░");
  ASSERT_EQ(headers, kFrames.size()) << dw.context;
  EXPECT_EQ(FramesShown(agw), kissFrames) << dw.context;
  EXPECT_EQ(agw.find("fehlerhaft"), std::string::npos) << dw.context;
}

}  // namespace
}  // namespace qw::test

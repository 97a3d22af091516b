// --json-out of a capture against tshark's reading of the same file: for every frame the
// addresses and digipeaters, the frame type, N(S) and N(R), the PID, and where tshark
// sees them the IP addresses, ports and DNS names. And --json-out - in place of the
// screen: every frame whatever the display hides.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "PcapTshark.h"
#include "testsupport/Process.h"
#include "testsupport/TempDir.h"

namespace qw::test {
namespace {

std::string Quelwick() { return BinDir() + "/quelwick"; }

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

// The frame objects of a JSON Lines output (the heard list's objects between them are
// left out).
std::vector<rapidjson::Document> Objects(const std::string& lines) {
  std::vector<rapidjson::Document> objects;
  for (const std::string& line : Split(lines, '\n')) {
    rapidjson::Document object;
    object.Parse(line.c_str());
    EXPECT_FALSE(object.HasParseError()) << line;
    const auto type = object.FindMember("type");
    if (type != object.MemberEnd() && type->value.IsString() && std::string(type->value.GetString()) == "heard")
      continue;
    objects.push_back(std::move(object));
  }
  return objects;
}

std::string Str(const rapidjson::Value& object, const char* name) {
  const auto member = object.FindMember(name);
  return member != object.MemberEnd() && member->value.IsString() ? member->value.GetString() : "";
}

// "SRC>DST,VIA1,..." as tshark writes the addresses.
std::string Addresses(const rapidjson::Value& frame) {
  std::string text = Str(frame, "src") + ">" + Str(frame, "dst");
  for (const rapidjson::Value& via : frame["via"].GetArray()) text += "," + Str(via, "call");
  return text;
}

// The frame type from tshark's info column ("S, func=RR, N(R)=0", "U P, func=SABM"),
// else I for a frame with N(S) and UI for the rest.
std::string TsharkFrameType(const std::string& info, const std::string& ns) {
  static const std::regex func(R"(func=([A-Z]+))");
  std::smatch match;
  if (std::regex_search(info, match, func)) return match[1];
  return ns.empty() ? "UI" : "I";
}

class JsonOut : public ::testing::Test {
 protected:
  void SetUp() override {
    ProcessResult record =
        RunProcess({{Quelwick(), "--source", "demo", "--once", "--rate", "0", "--pcap-out", work / "scene.pcap"},
                    work.Path(),
                    {},
                    ""});
    ASSERT_EQ(record.exitCode, 0) << record.errors;
  }
  TempDir work;
};

TEST_F(JsonOut, EveryFrameOfACaptureAgreesWithTshark) {
  if (!ProgramOnPath("tshark")) GTEST_SKIP() << "tshark is not installed (scripts/install-deps.sh installs it)";
  const ProcessResult json =
      RunProcess({{Quelwick(), "--source", "pcap:" + work / "scene.pcap", "--json-out", work / "scene.jsonl"},
                  work.Path(),
                  {},
                  ""});
  ASSERT_EQ(json.exitCode, 0) << json.errors;
  const std::vector<rapidjson::Document> objects = Objects(ReadFileBytes(work / "scene.jsonl"));

  const TsharkRead addresses = TsharkAddresses(work / "scene.pcap");
  ASSERT_TRUE(addresses.ok) << addresses.errors;
  const ProcessResult fields = RunProcess({{"tshark", "-n",           "-r", work / "scene.pcap", "-T", "fields",
                                            "-E",     "separator=|",  "-E", "occurrence=f",      "-e", "ax25.ctl.n_s",
                                            "-e",     "ax25.ctl.n_r", "-e", "ax25.pid",          "-e", "ip.src",
                                            "-e",     "ip.dst",       "-e", "tcp.srcport",       "-e", "tcp.dstport",
                                            "-e",     "udp.srcport",  "-e", "udp.dstport",       "-e", "dns.qry.name",
                                            "-e",     "_ws.col.Info"},
                                           "",
                                           {},
                                           ""},
                                          std::chrono::seconds(120));
  ASSERT_EQ(fields.exitCode, 0) << fields.errors;
  const std::vector<std::string> rows = Split(fields.output, '\n');
  ASSERT_EQ(objects.size(), rows.size());
  ASSERT_EQ(addresses.frames.size(), rows.size());
  ASSERT_GT(rows.size(), 100u);

  int ipFrames = 0, tcpFrames = 0, udpFrames = 0, dnsFrames = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i + 1) + ": " + rows[i]);
    const rapidjson::Value& frame = objects[i];
    std::vector<std::string> f = Split(rows[i], '|');
    f.resize(11);
    EXPECT_EQ(Str(frame, "type"), "frame");
    EXPECT_EQ(Addresses(frame), addresses.frames[i]);
    EXPECT_EQ(Str(frame, "frame"), TsharkFrameType(f[10], f[0]));
    auto number = [&](const char* name, const std::string& tshark, int base) {
      if (tshark.empty()) {
        EXPECT_TRUE(frame[name].IsNull()) << name;
      } else {
        EXPECT_EQ(frame[name].GetUint(), std::stoul(tshark, nullptr, base)) << name;
      }
    };
    number("ns", f[0], 10);
    number("nr", f[1], 10);
    number("pid", f[2], 16);
    if (!f[3].empty()) {
      ++ipFrames;
      ASSERT_TRUE(frame.HasMember("ip"));
      EXPECT_EQ(Str(frame["ip"], "src"), f[3]);
      EXPECT_EQ(Str(frame["ip"], "dst"), f[4]);
    }
    // Ports of the datagram itself (tshark also dissects the one an ICMP error returns).
    if (frame.HasMember("tcp")) {
      ++tcpFrames;
      EXPECT_EQ(std::to_string(frame["tcp"]["sport"].GetUint()), f[5]);
      EXPECT_EQ(std::to_string(frame["tcp"]["dport"].GetUint()), f[6]);
    }
    if (frame.HasMember("udp")) {
      ++udpFrames;
      EXPECT_EQ(std::to_string(frame["udp"]["sport"].GetUint()), f[7]);
      EXPECT_EQ(std::to_string(frame["udp"]["dport"].GetUint()), f[8]);
    }
    if (!f[9].empty() && frame.HasMember("dns")) {
      ++dnsFrames;
      EXPECT_EQ(Str(frame["dns"]["questions"][0], "name"), f[9]);
    }
  }
  EXPECT_GT(ipFrames, 10);
  EXPECT_GT(tcpFrames, 5);
  EXPECT_GE(udpFrames, 3);
  EXPECT_EQ(dnsFrames, 2);
}

TEST_F(JsonOut, OnStdoutItTakesThePlaceOfTheScreenAndHoldsWhatTheDisplayHides) {
  const ProcessResult all =
      RunProcess({{Quelwick(), "--source", "pcap:" + work / "scene.pcap", "--json-out", "-"}, work.Path(), {}, ""});
  ASSERT_EQ(all.exitCode, 0) << all.errors;
  const std::vector<rapidjson::Document> objects = Objects(all.output);
  // Every frame of the capture: the monitor's own JSON file of it has as many.
  const ProcessResult file = RunProcess(
      {{Quelwick(), "--source", "pcap:" + work / "scene.pcap", "--json-out", work / "f.jsonl"}, work.Path(), {}, ""});
  ASSERT_EQ(file.exitCode, 0) << file.errors;
  EXPECT_EQ(objects.size(), Objects(ReadFileBytes(work / "f.jsonl")).size());
  EXPECT_NE(file.output.find("AX25"), std::string::npos);  // beside the line-mode text
  EXPECT_EQ(all.output.find("AX25"), std::string::npos);   // no screen text in between
  for (const rapidjson::Document& object : objects) {
    EXPECT_EQ(Str(object, "source").empty(), false);
    EXPECT_TRUE(std::regex_match(Str(object, "time"), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")));
  }
}

}  // namespace
}  // namespace qw::test

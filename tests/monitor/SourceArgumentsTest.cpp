#include "monitor/SourceArguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qw {
namespace {

struct Parsed {
  SourceArguments arguments;
  std::vector<std::string> others;  // the arguments that are no source options
  std::string error;                // the message of the first bad one
};

// Walks the arguments as the mains do, up to the first bad one.
Parsed Parse(std::vector<std::string> words) {
  words.insert(words.begin(), "quelwick");
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  Parsed parsed;
  ArgumentList args(static_cast<int>(argv.size()), argv.data());
  while (args.Next()) {
    const SourceOption taken = TakeSourceOption(args, parsed.arguments, parsed.error);
    if (taken == SourceOption::Bad) break;
    if (taken == SourceOption::NotSourceOption) parsed.others.emplace_back(args.Current());
  }
  return parsed;
}

TEST(SourceArgumentsTest, TakesTheSourceOptionsAndLeavesTheOthers) {
  const Parsed p =
      Parse({"--mode", "--source", "pcap:a b.pcap", "--rate", "2.5", "--loop", "--pcap-out", "x.pcap", "--gp2"});
  EXPECT_EQ(p.error, "");
  EXPECT_EQ(p.arguments.source, "pcap:a b.pcap");
  EXPECT_EQ(p.arguments.pcapOut, "x.pcap");
  EXPECT_EQ(p.arguments.options.framesPerSecond, 2.5);
  EXPECT_TRUE(p.arguments.options.loop);
  EXPECT_TRUE(p.arguments.rateGiven);
  EXPECT_TRUE(p.arguments.loopGiven);
  EXPECT_EQ(p.others, (std::vector<std::string>{"--mode", "--gp2"}));
}

TEST(SourceArgumentsTest, NothingGivenLeavesTheDefaults) {
  const Parsed p = Parse({});
  EXPECT_EQ(p.arguments.source, "");
  EXPECT_EQ(p.arguments.options.framesPerSecond, 0);
  EXPECT_FALSE(p.arguments.options.loop);
  EXPECT_FALSE(p.arguments.rateGiven);
  EXPECT_FALSE(p.arguments.loopGiven);
}

TEST(SourceArgumentsTest, ARateIsANumberOfZeroOrMore) {
  for (const char* good : {"0", "4", "0.25", "1e2"}) {
    const Parsed p = Parse({"--rate", good});
    EXPECT_EQ(p.error, "") << good;
    EXPECT_EQ(p.arguments.options.framesPerSecond, std::stod(good)) << good;
  }
  // A NaN would reach the pacer's interval as a conversion of NaN to a tick count.
  for (const char* bad : {"", "fast", "4x", "-1", "nan"}) {
    const Parsed p = Parse({"--rate", bad});
    EXPECT_EQ(p.error, std::string("bad rate '") + bad + "'") << bad;
    EXPECT_FALSE(p.arguments.rateGiven) << bad;
  }
}

TEST(SourceArgumentsTest, AnOptionWithoutItsValueIsRefused) {
  for (const char* option : {"--source", "--rate", "--pcap-out"})
    EXPECT_EQ(Parse({option}).error, std::string(option) + " needs a value");
}

TEST(SourceArgumentsTest, EverySourceGivenIsTakenInOrderWithItsPortsAndName) {
  const Parsed p = Parse({"--source", "pcap:a.pcap", "--source", "kiss-tcp:127.0.0.1:8001@2=70cm"});
  EXPECT_EQ(p.error, "");
  ASSERT_EQ(p.arguments.sources.size(), 2u);
  EXPECT_EQ(p.arguments.source, "pcap:a.pcap");
  EXPECT_EQ(p.arguments.sources[1].form, "kiss-tcp:127.0.0.1:8001");
  EXPECT_EQ(p.arguments.sources[1].ports, 2);
  EXPECT_EQ(p.arguments.sources[1].name, "70cm");
}

TEST(SourceArgumentsTest, ANameAndANumberOfPortsAreTakenOnlyWhereTheyAreOnes) {
  struct Case {
    const char* value;
    const char* form;
    int ports;
    const char* name;
  };
  for (const Case& c : std::vector<Case>{
           {"kiss-tcp:127.0.0.1:8001=2m", "kiss-tcp:127.0.0.1:8001", 1, "2m"},
           {"agw:127.0.0.1:8000@2=hf", "agw:127.0.0.1:8000", 2, "hf"},
           {"agw:127.0.0.1:8000@3", "agw:127.0.0.1:8000", 3, ""},
           {"demo=my_demo.1", "demo", 1, "my_demo.1"},
           // A file name with '=' or '@' in it stays whole.
           {"pcap:run=1/a.pcap", "pcap:run=1/a.pcap", 1, ""},
           {"pcap:a@b.pcap", "pcap:a@b.pcap", 1, ""},
           {"pcap:a.pcap=", "pcap:a.pcap=", 1, ""},
           {"pcap:a.pcap=a name", "pcap:a.pcap=a name", 1, ""},
           {"pcap:a.pcap=abcdefghijklmnopq", "pcap:a.pcap=abcdefghijklmnopq", 1, ""},
           {"kiss-tcp:h:1@0", "kiss-tcp:h:1@0", 1, ""},
           {"kiss-tcp:h:1@17", "kiss-tcp:h:1@17", 1, ""},
       }) {
    const SourceChoice choice = ParseSourceChoice(c.value);
    EXPECT_EQ(choice.form, c.form) << c.value;
    EXPECT_EQ(choice.ports, c.ports) << c.value;
    EXPECT_EQ(choice.name, c.name) << c.value;
  }
}

}  // namespace
}  // namespace qw

// The sources as ports: ranges one after the other, the last one open, and the names.

#include "events/SourcePorts.h"

#include <gtest/gtest.h>

namespace qw {
namespace {

TEST(SourcePorts, EachSourceIsARangeAfterTheOneBeforeAndTheLastIsOpen) {
  SourcePorts ports;
  ports.Add("", 1, false);     // a capture: port 1
  ports.Add("hf", 2, true);    // a TNC of two channels: ports 2 and 3
  ports.Add("70cm", 1, true);  // the last: 4 and up
  struct Case {
    std::size_t source;
    std::uint8_t port;
    std::uint8_t monitor;
  };
  for (const Case& c : {Case{0, 1, 1}, Case{0, 2, 1}, Case{1, 1, 2}, Case{1, 2, 3}, Case{1, 5, 3}, Case{2, 1, 4},
                        Case{2, 6, 9}, Case{2, 255, 255}, Case{7, 3, 3}})
    EXPECT_EQ(ports.PortOf(c.source, c.port), c.monitor) << c.source << "/" << int{c.port};
  EXPECT_EQ(ports.NameOf(0), "");
  EXPECT_EQ(ports.NameOf(1), "hf");
  EXPECT_EQ(ports.NameOf(9), "");
  EXPECT_FALSE(ports.Live(0));
  EXPECT_TRUE(ports.Live(2));
  EXPECT_TRUE(ports.Live(9));
}

TEST(SourcePorts, OneSourceKeepsItsPorts) {
  SourcePorts ports;
  ports.Add("", 1, true);
  for (std::uint8_t port : {1, 2, 9, 16}) EXPECT_EQ(ports.PortOf(0, port), port);
}

}  // namespace
}  // namespace qw

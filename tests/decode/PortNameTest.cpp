#include "decode/PortName.h"

#include <gtest/gtest.h>

#include <string>

namespace qw {
namespace {

TEST(PortNameTest, WellKnownPortsAndTheRest) {
  const std::pair<std::uint16_t, std::string> cases[] = {
      {20, "FTP-DATA"},
      {21, "FTP-CMD"},
      {23, "TelNet"},
      {25, "SMTP"},
      {53, "Domain Name Server"},
      {79, "Finger"},
      {80, "WWW"},
      {107, "RemoteTelNet"},
      {109, "Pop2"},
      {110, "Pop3"},
      {119, "NNTP"},
      {161, "SNMP"},
      {3600, "ppConvers"},
      {3610, "conversD"},
      {3612, "ConversD"},
      {6667, "IRC"},
      {6810, "ConversD"},
      {0, ""},
      {22, ""},
      {443, ""},
      {65535, ""},
  };
  for (const auto& [port, name] : cases) EXPECT_EQ(PortName(port).View(), name) << port;
}

TEST(PortNameTest, ConversPorts) {
  for (std::uint16_t port : {3600, 3610, 3612, 6810}) EXPECT_TRUE(IsConversPort(port)) << port;
  for (std::uint16_t port : {23, 6667, 3611, 0}) EXPECT_FALSE(IsConversPort(port)) << port;
}

}  // namespace
}  // namespace qw

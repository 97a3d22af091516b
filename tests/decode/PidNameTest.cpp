#include "decode/PidName.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace qw {
namespace {

TEST(PidName, NamesTheKnownPidsAndNumbersTheOthers) {
  const std::vector<std::pair<int, std::string>> cases = {
      {0xF0, "Text"},    {0xCC, "IP"},        {0xCD, "ARP"},     {0x08, "AX-Segm"},  {0xCF, "NetROM"},
      {0xCE, "FlexNet"}, {0xBB, "BC-PacSat"}, {196, " Typ:196"}, {0xBD, " Typ:189"}, {0, " Typ:0"},
      {255, " Typ:255"}, {595, " Typ:595"},   {-1, " Typ:-1"},
  };
  for (const auto& [pid, name] : cases) EXPECT_EQ(PidName(pid).View(), name) << "pid " << pid;
}

}  // namespace
}  // namespace qw

#pragma once
// A status display that counts its redraws and ignores pause messages.

#include <string_view>

#include "ui/StatusDisplay.h"

namespace qw {

class CountingStatus : public StatusDisplay {
 public:
  void DrawStatus() override { ++draws; }
  void ShowPauseMessage(std::string_view) override {}
  int draws = 0;
};

}  // namespace qw

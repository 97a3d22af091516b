#pragma once
// Stand-ins for the subsystems above the console: counters with set values, a spy table
// of chosen slots in use, PID statistics and a replay switch that record their calls.

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ui/MonitorViews.h"

namespace qw {

class FakeMonitorViews : public StatusCounters, public SpyView, public PidStatistics, public ReplayControl {
 public:
  // StatusCounters
  std::int32_t bcFrames = 0, bcFiles = 0, mailsDetected = 0, mailsStored = 0, openSpies = 0, malformed = 0;
  std::int32_t BcFramesReceived() const override { return bcFrames; }
  std::int32_t BcFilesStored() const override { return bcFiles; }
  std::int32_t MailsDetected() const override { return mailsDetected; }
  std::int32_t MailsStored() const override { return mailsStored; }
  std::int32_t OpenSpyCount() const override { return openSpies; }
  std::int32_t MalformedFrames() const override { return malformed; }

  // SpyView: slot i in use writes "spy i".
  int slotCount = 10;
  std::set<int> inUse;
  std::int16_t lastSpy = 0;
  int closeAllCalls = 0;
  std::string spyTable = "spy table";
  int SpySlotCount() const override { return slotCount; }
  bool SpyInUse(int slot) const override { return inUse.count(slot) != 0; }
  void WriteSpyLine(ConsoleOutput& out, int slot) override {
    if (!SpyInUse(slot)) return;
    out.WriteLine("spy " + std::to_string(slot));
  }
  std::int16_t LastSpyIndex() const override { return lastSpy; }
  void CloseAllSpies() override {
    ++closeAllCalls;
    inUse.clear();
  }
  void WriteSpyStatistics(ConsoleOutput& out) override { out.WriteLine(spyTable); }

  // PidStatistics
  std::string pidLine = "  Text:1520  IP:38";
  void WritePidStatistics(ConsoleOutput& out) override { out.WriteLine(pidLine); }
  std::string pidTable = "  Text:1520  IP:38   ";
  std::vector<std::pair<int, int>> pidTableAreas;  // width and rows of each call
  void WritePidTable(ConsoleOutput& out, int width, int rows) override {
    pidTableAreas.emplace_back(width, rows);
    out.Write(pidTable);
  }

  // ReplayControl
  std::uint8_t replayMode = 0;
  int replayFailure = 0;  // returned by SetReplayMode, which then changes nothing
  std::vector<std::pair<int, std::string>> replayCalls;
  std::uint8_t ReplayMode() const override { return replayMode; }
  int SetReplayMode(std::uint8_t mode, const ShortText& name) override {
    replayCalls.emplace_back(mode, std::string(name.View()));
    if (replayFailure != 0) return replayFailure;
    replayMode = mode;
    return 0;
  }

  MonitorViews Views() { return MonitorViews{this, this, this, this}; }
};

}  // namespace qw

#pragma once
// A spy table on the memory console in a fresh temporary directory (the table's file
// root), with a status display and a connection observer that record their calls.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "capture/ConnectionObserver.h"
#include "capture/SpyTable.h"
#include "decode/FrameRecord.h"
#include "decode/MonitorHeader.h"
#include "settings/Settings.h"
#include "support/ByteView.h"
#include "testsupport/MemoryConsole.h"
#include "testsupport/TempDir.h"
#include "ui/ProgramIdentity.h"
#include "ui/StatusDisplay.h"

namespace qw {

class CaptureDir {
 public:
  CaptureDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qw-capture-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~CaptureDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  CaptureDir(const CaptureDir&) = delete;
  CaptureDir& operator=(const CaptureDir&) = delete;

  const std::string& Path() const { return path_; }
  // The whole content of a file below the directory ("SPY/272809.TXT"); empty when missing.
  std::string Read(const std::string& name) const {
    std::ifstream in(path_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(path_ + "/" + name); }
  // Names of the entries of a directory below this one, sorted.
  std::vector<std::string> List(const std::string& dir) const { return test::ListNames(path_ + "/" + dir); }

 private:
  std::string path_;
};

// Counts the redraws; a pause message records how many monitor lines stood before it.
class RecordingStatus : public StatusDisplay {
 public:
  explicit RecordingStatus(MemoryConsole& console) : console_(console) {}
  void DrawStatus() override { ++draws; }
  void ShowPauseMessage(std::string_view message) override {
    pauses.push_back(std::string(message));
    linesAtPause.push_back(console_.Capture().CompleteLines().size());
  }
  int draws = 0;
  std::vector<std::string> pauses;
  std::vector<std::size_t> linesAtPause;

 private:
  MemoryConsole& console_;
};

// Every observer call as a line: "start 1 A>B", "bytes 1 <data>", "line 1 <text>", "finish 1".
class RecordingObserver : public ConnectionObserver {
 public:
  void StartConnection(int slot, const ShortText& fromCall, const ShortText& toCall) override {
    events.push_back("start " + std::to_string(slot) + " " + std::string(fromCall.View()) + ">" +
                     std::string(toCall.View()));
  }
  void FeedBytes(int slot, ByteView bytes) override {
    events.push_back("bytes " + std::to_string(slot) + " " + std::string(bytes.Chars()));
  }
  void FeedLine(int slot, const ShortText& line) override {
    events.push_back("line " + std::to_string(slot) + " " + std::string(line.View()));
  }
  void FinishCapture(int slot) override { events.push_back("finish " + std::to_string(slot)); }
  std::vector<std::string> events;
};

inline FrameRecord Frame(const std::string& from, const std::string& to, const std::string& control,
                         const std::string& via = "", const std::string& trailer = "12:34:56") {
  FrameRecord record;
  record.fromCall = ShortText(from);
  record.toCall = ShortText(to);
  record.controlText = ShortText(control);
  record.viaList = ShortText(via);
  record.trailer = ShortText(trailer);
  record.pid = 0xF0;
  // The numbers, as ParseMonitorHeader reads them from a text source's header.
  ReadHeaderNumbers(record);
  return record;
}

// An I frame with send sequence number ns ("I0<ns>^").
inline FrameRecord IFrame(const std::string& from, const std::string& to, int ns) {
  return Frame(from, to, "I0" + std::to_string(ns) + "^");
}

class CaptureRig : public ::testing::Test {
 protected:
  explicit CaptureRig(int slotCount = kSpySlotCount, int rows = 25) : console(rows), status(console) {
    settings.Spy = true;
    settings.IdxHTML = true;
    settings.SystemMeldungen = true;
    console.Out().SelectMonitorWindow(settings.Farbe_Moni_Default);
    table = std::make_unique<SpyTable>(settings, console.Out(), status, identity, dir.Path(), slotCount);
    table->SetObserver(&observer);
  }

  void Capture(const FrameRecord& record, const std::string& info) {
    table->CaptureFrame(record, ByteView(info.data(), info.size()));
  }
  const DirectionState& Dir(int slot, int d) const { return table->Entry(slot)->direction[d]; }

  // The spy file of ALPHA and BRAVO (key 272809) in the HTML naming.
  std::string AlphaBravoFile() const { return dir.Read("SPY/272809.TXT"); }
  static std::string HeaderBlock(const std::string& from = "ALPHA", const std::string& to = "BRAVO",
                                 const std::string& date = "12:34:56") {
    return "From: " + from + "\r\nTo: " + to + "\r\nDate: " + date + "\r\nX-Spy: Quelwick 25.7.96 970328\r\n\r\n";
  }
  static std::string OpeningBlock(const std::string& from = "ALPHA", const std::string& to = "BRAVO",
                                  const std::string& via = "", const std::string& date = "12:34:56") {
    return "\r\n\r\n======== " + from + "\xAF" + to + " (" + via + ") - " + date + " ========\r\n\r\n";
  }

  CaptureDir dir;
  Settings settings;
  MemoryConsole console;
  RecordingStatus status;
  ProgramIdentity identity = ProgramIdentity::Make("Quelwick", "25.7.96");
  RecordingObserver observer;
  std::unique_ptr<SpyTable> table;
};

}  // namespace qw

#pragma once
// HeardService: the heard list and the channel load kept from every frame the pipeline
// receives (it subscribes to the event stream), their window, and their files: the
// list and the load saved at the end and loaded at the start ("HEARD.DAT"; a damaged
// one is reported and set aside as "HEARD.DAT.bad"), and "HEARD.HTM" or "HEARD.TXT"
// written at most once a minute and at the end.
//
// It publishes into the event stream the stations a frame created or changed (when
// first heard, when their APRS position changes, and otherwise at most once a minute)
// and each minute of the channel load once it has ended (heard/HeardEvents.h).
//
// Threads: OnFrame runs on the reader thread with the monitor lock held; the window's
// calls and Refresh run on the main thread with the lock held; Start and Finish run
// before the reader starts and after it has ended.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "aprs/AprsResult.h"
#include "events/EventBus.h"
#include "events/EventSubscriber.h"
#include "heard/ChannelLoad.h"
#include "heard/HeardList.h"
#include "heard/HeardWindow.h"
#include "platform/OsCodes.h"
#include "platform/Syscalls.h"
#include "settings/Settings.h"
#include "ui/ConsoleOutput.h"

namespace qw {

class HeardService : public EventSubscriber {
 public:
  HeardService(const Settings& settings, ConsoleOutput& out, Syscalls& calls = SystemCalls());

  // Where the stations and the minutes of the load are published; null: nowhere.
  void SetEvents(EventBus* events) { events_ = events; }

  // Loads the saved list (when the files are on) and applies HeardMax, Baud and TxDelay.
  void Start();
  // Saves the list and writes the index (when the files are on).
  void Finish();

  void OnFrame(const FrameEvent& event) override;
  // Main thread, before each render: the window drawn again when due.
  void Refresh() { window_.Refresh(); }

  HeardList& List() { return list_; }
  ChannelLoad& Load() { return load_; }
  HeardWindow& Window() { return window_; }

  // HEARD.HTM (or .TXT) is written whole: once a minute up to kIndexStationsAMinute
  // stations, then once every so many minutes as there are thousands of stations, so
  // that writing it costs no more as the list grows (a million stations: every 1,000
  // minutes, and at the end).
  static constexpr std::size_t kIndexStationsAMinute = 1000;
  static std::int64_t IndexEveryMinutes(std::size_t stations);

 private:
  // Reads HEARD.DAT into the list and the load: 0, the system's code, or 0xFFFF for a
  // file that is not a sound state (the stations taken from it then stay in the list).
  OsCode LoadStateFile();
  void WriteIndex(ReceptionTime now);
  void CountLoadOfPort(const FrameRecord& frame, std::int64_t minute, std::size_t length);
  void Tell(std::string_view message);

  const Settings& settings_;
  ConsoleOutput& out_;
  Syscalls& calls_;
  HeardList list_;
  ChannelLoad load_;
  HeardWindow window_;
  EventBus* events_ = nullptr;
  std::int64_t indexMinute_ = -1;  // the minute the index was last written in
  // The load of each port, for its minutes in the event stream.
  struct PortLoad {
    ChannelLoad load;
    std::int64_t minute = -1;  // the minute the port's last frame fell in
  };
  std::array<std::unique_ptr<PortLoad>, 256> portLoads_{};
  bool indexFailed_ = false;
};

}  // namespace qw

#pragma once
// The console user interface on a memory console: screen, key commands, scripted keys,
// recording speaker and fake subsystems above, wired as the composition root wires them.

#include <string>

#include "FakeMonitorViews.h"
#include "StepKeySource.h"
#include "platform/Cp850.h"
#include "settings/Settings.h"
#include "testsupport/MemoryConsole.h"
#include "testsupport/RecordingSpeaker.h"
#include "ui/ExitRequest.h"
#include "ui/KeyCommands.h"
#include "ui/KeyRouter.h"
#include "ui/MonitorLock.h"
#include "ui/Screen.h"

namespace qw {

struct UiRig {
  explicit UiRig(int rows = 25, bool interactive = true)
      : console(rows),
        screen(console.Out(), settings, lock, router, speaker, interactive),
        commands(settings, screen, router, exit) {
    screen.Connect(views.Views());
    screen.SetProgramIdentity("Quelwick", "25.7.96");
    screen.StartConsole();
    speaker.Clear();
  }

  int StatusTop() const { return console.Grid().Rows() - 3; }
  // Row `n` (1..4) of the status area, trailing blanks removed.
  std::string StatusRow(int n) const { return console.RowText(StatusTop() + n - 1); }
  // Puts text into the status area, as a stale drawing that a redraw must replace.
  void SpoilStatusArea() {
    console.Out().SelectStatusArea(0x00);
    console.Out().Write("stale");
    console.Out().SelectMonitorWindow(settings.Farbe_Moni_Default);
  }
  bool StatusStale() const {
    for (int n = 1; n <= 4; ++n)
      if (StatusRow(n).find("stale") != std::string::npos) return true;
    return false;
  }

  MemoryConsole console;
  Settings settings;
  MonitorLock lock;
  StepKeySource keys;
  KeyRouter router{keys};
  RecordingSpeaker speaker;
  ExitRequest exit;
  FakeMonitorViews views;
  Screen screen;
  KeyCommands commands;
};

}  // namespace qw

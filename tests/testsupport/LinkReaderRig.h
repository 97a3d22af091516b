#pragma once
// The monitor side a link reader works against in a test: a screen on a memory console
// (with its keys, speaker and lock), the program's exit request and the link's closed
// flag, and the reader context made of them.

#include "link/LinkReader.h"
#include "settings/Settings.h"
#include "testsupport/MemoryConsole.h"
#include "testsupport/RecordingSpeaker.h"
#include "testsupport/ScriptedKeySource.h"
#include "ui/ExitRequest.h"
#include "ui/KeyRouter.h"
#include "ui/MonitorLock.h"
#include "ui/Screen.h"

namespace qw {

struct LinkReaderRig {
  // `interactive`: a pipe error waits for the space bar.
  explicit LinkReaderRig(bool interactive = false)
      : screen(console.Out(), settings, lock, router, speaker, interactive) {
    console.Out().SelectMonitorWindow(settings.Farbe_Moni_Default);
  }

  LinkReaderContext Context(FrameSink& sink) { return LinkReaderContext{sink, screen, linkClosed, exit}; }

  MemoryConsole console;
  Settings settings;
  ScriptedKeySource keys;
  KeyRouter router{keys};
  RecordingSpeaker speaker;
  MonitorLock lock;
  Screen screen;
  ExitRequest exit;
  LinkClosedFlag linkClosed;
};

}  // namespace qw

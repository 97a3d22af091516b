#include "ui/FileFaultReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/Settings.h"
#include "testsupport/MemoryConsole.h"

namespace qw {
namespace {

TEST(FileFaultReport, TellsEachKindOnceUntilAWriteGoesThroughAgain) {
  MemoryConsole console;
  Settings settings;
  FileFaultReport faults(console.Out(), settings);
  console.Out().SetTextAttr(0x1E);
  console.Out().Write("half a line");
  faults.Report(FileKind::MailIndex, "BBS\\ALL/INDEX.HTM", kErrorDiskFull);
  faults.Report(FileKind::MailIndex, "BBS\\OS2/INDEX.HTM", kErrorDiskFull);      // the same trouble
  faults.Report(FileKind::Spy, "SPY\\272809.TXT", kErrorDiskFull);               // another kind
  faults.Report(FileKind::MailIndex, "BBS\\ALL/INDEX.HTM", kErrorAccessDenied);  // what follows from it
  faults.Recovered(FileKind::Spy);
  faults.Report(FileKind::Spy, "SPY\\272809.TXT", kErrorDiskFull);
  faults.Report(FileKind::Message, "BBS\\ALL\\1.Txt", kErrorGenFailure, "Nachricht bleibt in $mspy$1.TXT");
  EXPECT_EQ(console.MonitorLines(),
            (std::vector<std::string>{
                "half a line",
                "Kann BBS\\ALL/INDEX.HTM nicht schreiben (Datentr\x84ger voll, Fehler 112)",
                "Kann SPY\\272809.TXT nicht schreiben (Datentr\x84ger voll, Fehler 112)",
                "Kann SPY\\272809.TXT nicht schreiben (Datentr\x84ger voll, Fehler 112)",
                "Kann BBS\\ALL\\1.Txt nicht schreiben (Ein-/Ausgabefehler, Fehler 31), Nachricht bleibt in $mspy$1.TXT",
            }));
  EXPECT_EQ(faults.LinesWritten(), 4);
  // The colour the frames were written in is back.
  EXPECT_EQ(console.Out().TextAttr(), 0x1E);
}

}  // namespace
}  // namespace qw

// A stray Backspace sets the header search to include with an empty expression, which
// finds nothing: through the program, the monitor window says once that every frame is
// hidden, page 2 marks the search's row, and the next start (Moni.Ini keeps the search)
// says it again.

#include <gtest/gtest.h>

#include <string>

#include "testsupport/Process.h"
#include "testsupport/TempDir.h"
#include "testsupport/Tmux.h"

namespace qw::test {
namespace {

const std::string kNotice = "Kopfsuche: einschließend, leerer Ausdruck: alle Rahmen ausgeblendet";

TEST(EmptySearch, AnIncludeSearchThatFindsNothingIsToldAndMarked) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
  TempDir work;
  {
    Tmux tmux(work.Path());
    ASSERT_TRUE(tmux.Start(BinDir() + "/quelwick --source demo --rate 50"));
    ASSERT_TRUE(tmux.ScreenShows("░░AX25░")) << tmux.Screen();
    tmux.Keys("BSpace");
    ASSERT_TRUE(tmux.ScreenShows(kNotice)) << tmux.Screen();
    ASSERT_TRUE(tmux.ScreenShows("Strg+H=Headersuche(EINSCHL.)  H=Headerausdruck:\"\"  (alles ausgeblendet)"))
        << tmux.Screen();
    ASSERT_TRUE(tmux.EndsWithEsc()) << tmux.Screen();
  }
  ASSERT_NE(ReadFileBytes(work / "Moni.Ini").find("SuchHeader=1\r\n"), std::string::npos);
  // The next start: told before anything else, and no frame shown.
  const ProcessResult run =
      RunProcess({{BinDir() + "/quelwick", "--source", "demo", "--once", "--rate", "0"}, work.Path(), {}, ""});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_NE(run.output.find("\n " + kNotice + "\n"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("░░AX25░"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace qw::test

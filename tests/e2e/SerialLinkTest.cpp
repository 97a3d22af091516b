// A serial source reached through a symbolic link, as Direwolf's /tmp/kisstnc is: each
// connection's notice names the pseudo terminal the link led to, and when the link
// points elsewhere after a reconnect (Direwolf ended and started again) that is told.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "testsupport/KissTestSupport.h"
#include "testsupport/Process.h"
#include "testsupport/RawAx25Frame.h"
#include "testsupport/TempDir.h"

namespace qw::test {
namespace {

// The TNC's end of a pseudo terminal; Device() is the line the source opens.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    char name[128] = {};
    if (ptsname_r(master_, name, sizeof name) == 0) device_ = name;
  }
  ~PseudoTerminal() { Hangup(); }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;
  const std::string& Device() const { return device_; }
  // The name below /dev, as the notices show it.
  std::string Shown() const { return device_.substr(5); }
  bool Write(const Bytes& bytes) {
    return write(master_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  void Hangup() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

 private:
  int master_ = -1;
  std::string device_;
};

TEST(SerialLink, TheNoticeNamesWhereTheLinkLedAndTellsWhenThatChanged) {
  TempDir work;
  PseudoTerminal first;
  PseudoTerminal second;  // made now, so that it has another number than the first
  ASSERT_FALSE(first.Device().empty());
  ASSERT_FALSE(second.Device().empty());
  const std::string link = work / "kisstnc";
  ASSERT_EQ(symlink(first.Device().c_str(), link.c_str()), 0);

  BackgroundProcess monitor(
      {{BinDir() + "/quelwick", "--source", "kiss-serial:" + link}, work.Path(), {}, "", false, work / "out.txt"});
  auto shown = [&](const std::string& text) {
    return WaitFor([&] { return ReadFileBytes(work / "out.txt").find(text) != std::string::npos; });
  };
  ASSERT_TRUE(shown(" KISS " + link + " (" + first.Shown() + "): verbunden")) << ReadFileBytes(work / "out.txt");
  ASSERT_TRUE(first.Write(Kiss(RawFrame("DL1ABC", "QST", {}, "eins\r"), 0)));
  ASSERT_TRUE(shown("eins")) << ReadFileBytes(work / "out.txt");

  // The program at the other end ends; a new one makes the link anew, to another line.
  first.Hangup();
  ASSERT_TRUE(shown("Verbindung getrennt")) << ReadFileBytes(work / "out.txt");
  ASSERT_EQ(unlink(link.c_str()), 0);
  ASSERT_EQ(symlink(second.Device().c_str(), link.c_str()), 0);
  ASSERT_TRUE(shown(" KISS " + link + ": zeigt jetzt auf " + second.Shown() + " (vorher " + first.Shown() + ")"))
      << ReadFileBytes(work / "out.txt");
  ASSERT_TRUE(shown(" KISS " + link + " (" + second.Shown() + "): verbunden")) << ReadFileBytes(work / "out.txt");
  ASSERT_TRUE(second.Write(Kiss(RawFrame("DL1ABC", "QST", {}, "zwei\r"), 0)));
  ASSERT_TRUE(shown("zwei")) << ReadFileBytes(work / "out.txt");
  EXPECT_EQ(monitor.Stop(), 0);
}

}  // namespace
}  // namespace qw::test

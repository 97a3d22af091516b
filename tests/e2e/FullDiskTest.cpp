// The program on a full disk: a small tmpfs in a private mount namespace (unshare -m,
// as root; skipped where that is not permitted), filled up, then a capture of the demo
// with MailSpy, Spy and BCRx on. The user is told which file and why, the run ends
// normally, no bulletin ID is recorded for a message that was not stored, and a message
// of which nothing could be written leaves no file. Once space is freed, the next run
// stores the messages (none is refused as already known).

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "testsupport/Process.h"
#include "testsupport/TempDir.h"

namespace qw::test {
namespace {

bool MayMountPrivately() {
  if (::geteuid() != 0) return false;
  return RunProcess({{"unshare", "-m", "sh", "-c", "mount -t tmpfs -o size=64k tmpfs /mnt && umount /mnt"}}).exitCode ==
         0;
}

TEST(FullDisk, TheUserIsToldNothingIsRecordedForWhatWasLostAndFreedSpaceIsUsed) {
  if (!MayMountPrivately()) GTEST_SKIP() << "no private mount namespace here (needs root and unshare -m)";
  TempDir work;
  ProcessResult made =
      RunProcess({{BinDir() + "/quelwick", "--source", "demo", "--once", "--rate", "0", "--pcap-out", "demo.pcap"},
                  work.Path(),
                  {},
                  ""});
  ASSERT_EQ(made.exitCode, 0);

  const std::string script =
      "set -e\n"
      "mkdir -p disk out\n"
      "mount -t tmpfs -o size=256k tmpfs disk\n"
      "cd disk\n"
      "printf 'Beep=false\\r\\nSpy=true\\r\\nMailSpy=true\\r\\nBCRx=true\\r\\n' > Moni.Ini\n"
      "dd if=/dev/zero of=filler bs=4k 2>/dev/null || true\n"
      "set +e\n"
      "\"$Q\" --source pcap:../demo.pcap --rate 0 < /dev/null > ../out/full.txt 2>&1\n"
      "echo $? > ../out/full.rc\n"
      "cp BBS/BID.MON ../out/full-bid.mon 2>/dev/null\n"
      "find . -maxdepth 1 -name '$mspy$*' -empty > ../out/full-empty.txt\n"
      "rm -f filler\n"
      "\"$Q\" --source pcap:../demo.pcap --rate 0 < /dev/null > ../out/freed.txt 2>&1\n"
      "echo $? > ../out/freed.rc\n"
      "cp -r BBS ../out/BBS\n";
  std::ofstream(work / "run.sh") << script;
  ProcessResult run = RunProcess({{"unshare", "-m", "sh", "run.sh"}, work.Path(), {{"Q", BinDir() + "/quelwick"}}, ""},
                                 std::chrono::seconds(120));
  ASSERT_FALSE(run.timedOut);
  ASSERT_EQ(run.exitCode, 0) << run.errors;

  // Full: told, with the file and the reason; the run ends normally.
  const std::string full = ReadFileBytes(work / "out/full.txt");
  EXPECT_EQ(ReadFileBytes(work / "out/full.rc"), "0\n") << full;
  EXPECT_NE(full.find(" nicht schreiben (Datenträger voll, Fehler 112)"), std::string::npos) << full;
  // Nothing was stored, so no ID is known; a message of which nothing could be written
  // left no empty file behind (told as lost instead).
  EXPECT_EQ(ReadFileBytes(work / "out/full-bid.mon").size(), 0u);
  EXPECT_EQ(ReadFileBytes(work / "out/full-empty.txt"), "");
  EXPECT_EQ(full.find("Nachricht bleibt in"), std::string::npos) << full;
  EXPECT_NE(full.find("Nachricht verloren"), std::string::npos) << full;

  // Freed: the messages are stored, the bulletins are not refused.
  EXPECT_EQ(ReadFileBytes(work / "out/freed.rc"), "0\n");
  const std::string freed = ReadFileBytes(work / "out/freed.txt");
  EXPECT_EQ(freed.find("nicht schreiben"), std::string::npos) << freed;
  EXPECT_TRUE(FileExists(work / "out/BBS/ALL/121226D1.Txt"));
  EXPECT_TRUE(FileExists(work / "out/BBS/OS2/1.Txt"));
  EXPECT_EQ(ReadFileBytes(work / "out/BBS/BID.MON").size() % 26, 0u);
  EXPECT_GE(ReadFileBytes(work / "out/BBS/BID.MON").size(), 2u * 26u);
}

}  // namespace
}  // namespace qw::test

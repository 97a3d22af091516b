// The demo scene's mail forwarding played through the spy table into the mail-spy
// capture and the archive, as the monitor does with MailSpy on: every message is
// filed once, the bulletin heard twice is refused the second time, and the indices'
// links reach their files.

#include <gtest/gtest.h>

#include <filesystem>

#include "MailSpyRig.h"
#include "ax25/RawFrame.h"
#include "capture/SpyTable.h"
#include "decode/FrameRecord.h"
#include "demo/DemoScene.h"
#include "testsupport/LocalReception.h"

namespace qw {
namespace {

class MailSpyDemo : public MailSpyRig {
 protected:
  MailSpyDemo() { table.SetObserver(&spy); }

  // The scene once, every frame with a PID (but broadcast frames) to the spies.
  void PlayScene() {
    const DemoScript scene = BuildDemoScene();
    for (const DemoScript::Entry& entry : scene.Entries()) {
      FrameRecord record;
      ASSERT_EQ(RawToFrameRecord(ByteView(entry.raw.data(), entry.raw.size()), entry.modulo128,
                                 LocalReception(LocalTime{2026, 12, 24, 19, 30, 0}), record),
                Ax25DecodeResult::Ok);
      if (record.pid == NoPid || record.pid == 0xBB) continue;
      table.CaptureFrame(record, record.Info());
    }
  }
  std::size_t Records() const { return Read("BBS/BID.MON").size() / 26; }

  SpyTable table{settings, console.Out(), status, identity, dir.Path()};
};

TEST_F(MailSpyDemo, FilesEveryMessageOnce) {
  PlayScene();
  // The last message has left the reordering window before the spy closes.
  EXPECT_EQ(spy.MailsDetected(), 5);
  EXPECT_EQ(spy.MailsStored(), 4);
  table.CloseAllSpies();
  EXPECT_EQ(spy.MailsStored(), 4);

  EXPECT_EQ(List("BBS/ALL"), (std::vector<std::string>{"121226D1.Txt", "INDEX.HTM"}));
  EXPECT_EQ(List("BBS/TNC"), (std::vector<std::string>{"201226D1.Txt", "INDEX.HTM"}));
  EXPECT_EQ(List("BBS/OS2"), (std::vector<std::string>{"1.Txt", "INDEX.HTM"}));
  EXPECT_EQ(List("BBS/DK5ZB"), (std::vector<std::string>{"1.Txt", "INDEX.HTM"}));
  EXPECT_EQ(Records(), 2u);
  EXPECT_FALSE(Exists("$mspy$1.$DT"));

  const std::string relais = Read("BBS/ALL/121226D1.Txt");
  EXPECT_NE(relais.find("Subject: Relaisfunkabend am Freitag\r\n"), std::string::npos);
  EXPECT_NE(relais.find("Message-ID: <121226DL1QW1@quelwick.invalid>\r\n"), std::string::npos);
  EXPECT_NE(relais.find("Date: Sat, 12 Dec 2026 18:30:00 \r\n"), std::string::npos);
  EXPECT_EQ(Body(relais).substr(0, 17), "Hallo zusammen,\r\n");
  EXPECT_EQ(Body(relais).substr(Body(relais).size() - 20), "73 de Klaus, DL1QW\r\n");
  const std::string terminal = Read("BBS/OS2/1.Txt");
  EXPECT_NE(terminal.find("Subject:  Neue Version des Terminals\r\n"), std::string::npos);
  EXPECT_EQ(Body(terminal),
            "Die neue Version kann jetzt auch Farben im Monitor.\r\n"
            "Wer sie testen m\x94"
            "chte: im Verzeichnis OS2 der Mailbox.\r\n"
            "Viel Spa\xE1 damit, 73 de DL2ABC\r\n");
  EXPECT_NE(Read("BBS/DK5ZB/1.Txt").find("\r\nTo: dk5zb\r\n"), std::string::npos);

  for (const char* index : {"BBS/MAIL_IDX.HTM", "BBS/ALL/INDEX.HTM", "BBS/OS2/INDEX.HTM"}) {
    const std::filesystem::path base = std::filesystem::path(dir / std::string(index)).parent_path();
    const std::string html = Read(index);
    for (std::size_t at = html.find("HREF=\""); at != std::string::npos; at = html.find("HREF=\"", at + 1)) {
      const std::size_t start = at + 6;
      const std::string target = html.substr(start, html.find('"', start) - start);
      if (target.find('%') == std::string::npos) {
        EXPECT_TRUE(std::filesystem::exists(base / target)) << target;
      }
    }
  }
}

TEST_F(MailSpyDemo, LoopingKeepsEachBulletinOnce) {
  PlayScene();
  PlayScene();
  table.CloseAllSpies();
  EXPECT_EQ(spy.MailsDetected(), 10);
  EXPECT_EQ(spy.MailsStored(), 6);  // the two bulletins once, the two personal messages twice
  EXPECT_EQ(Records(), 2u);
  EXPECT_EQ(List("BBS/OS2"), (std::vector<std::string>{"1.Txt", "2.Txt", "INDEX.HTM"}));
  EXPECT_EQ(Read("BBS/OS2/1.Txt").substr(0, 300), Read("BBS/OS2/2.Txt").substr(0, 300));
}

}  // namespace
}  // namespace qw

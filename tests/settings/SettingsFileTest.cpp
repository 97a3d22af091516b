#include "settings/SettingsFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/Cp850.h"
#include "settings/SettingsTable.h"
#include "testsupport/ScriptedCalls.h"

namespace qw {
namespace {

// Every setting off its default, the texts with CP850 umlauts.
Settings Changed() {
  Settings s;
  for (const SettingRow& row : SettingsTable) {
    if (row.type == SettingType::Boolean) s.*row.boolean = !(s.*row.boolean);
    if (row.type == SettingType::Byte) s.*row.byte = static_cast<std::uint8_t>(s.*row.byte + 100);
    if (row.type == SettingType::Number) s.*row.number += 12345;
  }
  s.Farbe_Dump_Hex = 0;
  s.Farbe_Other_textdata = 255;
  s.SuchDataString = "Grüße an ÄÖÜ = ß «»"_cp;
  s.SuchHeaderString = "fm DL1XYZ-7 to CQ"_cp;
  return s;
}

void ExpectSame(const Settings& a, const Settings& b) {
  for (const SettingRow& row : SettingsTable) {
    switch (row.type) {
      case SettingType::Boolean: EXPECT_EQ(a.*row.boolean, b.*row.boolean) << row.key; break;
      case SettingType::Byte: EXPECT_EQ(a.*row.byte, b.*row.byte) << row.key; break;
      case SettingType::Text: EXPECT_EQ((a.*row.text).View(), (b.*row.text).View()) << row.key; break;
      case SettingType::Number: EXPECT_EQ(a.*row.number, b.*row.number) << row.key; break;
    }
  }
}

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qw-settings-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    file_ = dir_ + "/Moni.Ini";
  }
  void TearDown() override {
    std::remove(file_.c_str());
    std::remove((file_ + ".$NW").c_str());
    rmdir((file_ + ".$NW").c_str());
    rmdir(dir_.c_str());
  }
  void WriteFile(const std::string& bytes) const { std::ofstream(file_, std::ios::binary) << bytes; }
  std::string ReadFile() const {
    std::ifstream in(file_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The settings after loading a file of the given bytes over the defaults.
  Settings LoadFrom(const std::string& bytes) const {
    WriteFile(bytes);
    Settings s;
    EXPECT_EQ(LoadSettings(file_.c_str(), s).state, SettingsFileState::Loaded);
    return s;
  }

  std::string dir_;
  std::string file_;
  const LocalTime when_{2026, 12, 21, 9, 5, 7};
};

TEST_F(SettingsFileTest, SavedAndLoadedBackGivesTheSameValues) {
  const Settings saved = Changed();
  ASSERT_EQ(SaveSettings(file_.c_str(), "Quelwick 0.1", saved, when_), SaveSettingsResult::Saved);
  Settings loaded;
  ASSERT_EQ(LoadSettings(file_.c_str(), loaded).state, SettingsFileState::Loaded);
  ExpectSame(loaded, saved);
  EXPECT_NE(ReadFile().find("SuchDataString=Gr\x81\xE1"
                            "e an \x8E\x99\x9A = \xE1 \xAE\xAF\r\n"),
            std::string::npos);
}

TEST_F(SettingsFileTest, SavedFileHasTheExactForm) {
  Settings s;
  s.SuchData = 1;
  s.SuchDataString = "CQ Wöhler"_cp;
  ASSERT_EQ(SaveSettings(file_.c_str(), "Quelwick 0.1.0", s, when_), SaveSettingsResult::Saved);
  const std::string expected =
      ";-) " + file_ +
      " - Automatisch erzeugt am 21.12.2026  9:05.07\r\n"
      ";   Quelwick 0.1.0\r\n"
      "AxBody=true\r\nBinaer=false\r\nShowAX=true\r\nShowFremdPID=true\r\nShowBC=true\r\nShowIP=true\r\n"
      "ShowBCBody=true\r\nShowTCPIPHeader=true\r\nOnlyDataFrames=true\r\nCOMP=false\r\nSpy=false\r\n"
      "BCRx=true\r\nMailSpy=false\r\nSuchData=1\r\nSuchDataString=CQ W\x94hler\r\nSuchHeader=0\r\n"
      "SuchHeaderString=\r\nIdxHTML=true\r\nMailHTML=false\r\nMailNNTP=false\r\nSystemMeldungen=true\r\n"
      "Beep=true\r\nFarbe_DOS=15\r\nFarbe_Systemmeldung=63\r\nFarbe_Moni_Default=15\r\nFarbe_Fehler=52\r\n"
      "Farbe_Pausiere=62\r\nFarbe_Status_Hintergrund=120\r\nFarbe_Status_Default=112\r\n"
      "Farbe_Status_Seite1=118\r\nFarbe_Status_Seite2=112\r\nFarbe_Eingabe_Feld=63\r\n"
      "Farbe_Header_Zusatz=19\r\nFarbe_Header_AX25_Info=27\r\nFarbe_Header_AX25_Ctrl=27\r\n"
      "Farbe_Header_AXSegm=14\r\nFarbe_Header_IP=14\r\nFarbe_Header_NetROM=14\r\nFarbe_Header_BC=14\r\n"
      "Farbe_Header_ARP=14\r\nFarbe_Header_Misc=14\r\nFarbe_Dump_Hex=2\r\nFarbe_Text_Ctrlchar=2\r\n"
      "Farbe_Other_textdata=15\r\n"
      "ShowBad=false\r\nShowAPRS=true\r\nMyLocator=\r\nHeardMax=1000\r\nHeardFiles=false\r\nBaud=1200\r\nTxDelay="
      "300\r\nTextTest=0\r\nShowUTF8=true\r\nLanguage=\r\nStore=\r\nStoreDays=30\r\nStoreMaxMB=1000\r\n";
  EXPECT_EQ(ReadFile(), expected);
  struct stat st {};
  EXPECT_NE(stat((file_ + ".$NW").c_str(), &st), 0);  // nothing left beside it
}

TEST_F(SettingsFileTest, LoadLineRules) {
  struct Case {
    std::string line;
    bool showIP;
    std::uint8_t farbeDos;
    std::string suchData;
  } cases[] = {
      // Defaults: ShowIP true, Farbe_DOS 15, SuchDataString empty.
      {"showip = false", false, 15, ""},
      {"ShowIP=FALSE ; comment", false, 15, ""},
      {"ShowIP=yes", false, 15, ""},
      {"ShowIP=", false, 15, ""},
      {"SHOWIP= True ", true, 15, ""},
      {"Farbe_DOS=$1F", true, 31, ""},
      {"farbe_dos = 200", true, 200, ""},
      {"Farbe_DOS=abc", true, 0, ""},
      {"Farbe_DOS=", true, 0, ""},
      {"Farbe_DOS=300", true, 15, ""},  // out of range: the setting keeps its value
      {"Farbe_DOS=-1", true, 15, ""},
      {"Farbe_DOS=99999999999999999999", true, 15, ""},  // too large for any number: kept too
      {"Farbe_DOS=$100000000", true, 15, ""},
      {"Farbe_DOS=99999999999999999999x", true, 0, ""},  // no number at all
      {"Farbe_DOS=$FF", true, 255, ""},
      {"SuchDataString=  CQ DX   ", true, 15, "CQ DX"},
      {"SuchDataString=a;b", true, 15, "a"},
      {"SuchDataString=a\tb", true, 15, "a b"},
      {"SuchDataString=x=y", true, 15, "x=y"},
      {"SuchDataString=\x84\x94\x81", true, 15, "\x84\x94\x81"},
      {"\tShowIP\t=\tfalse", false, 15, ""},
      {"ShowIP false", true, 15, ""},
      {"", true, 15, ""},
      {"; ShowIP=false", true, 15, ""},
      {"ShowIPX=false", true, 15, ""},
      {"=false", true, 15, ""},
  };
  for (const auto& c : cases) {
    const Settings s = LoadFrom(c.line + "\r\n");
    EXPECT_EQ(s.ShowIP, c.showIP) << "[" << c.line << "]";
    EXPECT_EQ(s.Farbe_DOS, c.farbeDos) << "[" << c.line << "]";
    EXPECT_EQ(s.SuchDataString.View(), c.suchData) << "[" << c.line << "]";
  }
}

TEST_F(SettingsFileTest, LinesAndTheEndOfTheFile) {
  // The last line of a key wins; other keys keep their values; a last line without line end counts.
  Settings s = LoadFrom("ShowIP=false\r\nBeep=false\r\nShowIP=true\r\nSpy=TRUE");
  EXPECT_TRUE(s.ShowIP);
  EXPECT_FALSE(s.Beep);
  EXPECT_TRUE(s.Spy);
  EXPECT_TRUE(s.AxBody);

  // Lines may end in LF alone.
  s = LoadFrom("Beep=false\nSpy=true\n");
  EXPECT_FALSE(s.Beep);
  EXPECT_TRUE(s.Spy);

  // 0x1A ends the file.
  s = LoadFrom("Beep=false\r\nSpy=true\x1A\r\nShowIP=false\r\n");
  EXPECT_FALSE(s.Beep);
  EXPECT_TRUE(s.Spy);
  EXPECT_TRUE(s.ShowIP);
}

TEST_F(SettingsFileTest, LongLinesKeepTheirFirst255Bytes) {
  const std::string prefix = "SuchDataString=";
  const std::string value(300, 'x');
  const Settings s = LoadFrom(prefix + value + "\r\nBeep=false\r\n");
  EXPECT_EQ(s.SuchDataString.View(), value.substr(0, 255 - prefix.size()));
  EXPECT_FALSE(s.Beep);  // the rest of the long line was skipped, not taken as a line
}

// A name that is no readable settings file changes nothing and says why; only a missing
// one may be written at the end.
TEST_F(SettingsFileTest, WhatIsNoReadableFileChangesNothing) {
  const std::string name = dir_ + "/other.ini";
  struct Case {
    const char* what;
    std::function<void()> make;
    SettingsFileState state;
    const char* message;
  } cases[] = {
      {"missing", [] {}, SettingsFileState::Missing, nullptr},
      {"dangling link", [&] { ASSERT_EQ(symlink("nowhere", name.c_str()), 0); }, SettingsFileState::DanglingLink,
       "Verweis ins Leere"},
      {"link to the zero device", [&] { ASSERT_EQ(symlink("/dev/zero", name.c_str()), 0); },
       SettingsFileState::NotAFile, "keine gew\x94hnliche Datei"},
      {"FIFO", [&] { ASSERT_EQ(mkfifo(name.c_str(), 0600), 0); }, SettingsFileState::NotAFile,
       "keine gew\x94hnliche Datei"},
      {"directory", [&] { ASSERT_EQ(mkdir(name.c_str(), 0700), 0); }, SettingsFileState::NotAFile,
       "keine gew\x94hnliche Datei"},
      {"too large",
       [&] { std::ofstream(name, std::ios::binary) << "Beep=false\r\n"
                                                   << std::string(kSettingsFileLimit, ';'); },
       SettingsFileState::TooLarge,
       "gr\x94\xE1"
       "er als 64 KB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    Settings s = Changed();
    const SettingsLoad load = LoadSettings(name.c_str(), s);
    EXPECT_EQ(load.state, c.state);
    EXPECT_EQ(load.MayBeSaved(), c.state == SettingsFileState::Missing);
    ExpectSame(s, Changed());
    if (c.message != nullptr) {
      EXPECT_EQ(CannotReadSettingsMessage("Moni.Ini", load).View(),
                std::string("Kann Moni.Ini nicht lesen: ") + c.message);
    }
    std::remove(name.c_str());
  }
}

// A settings file of exactly the limit is still read whole.
TEST_F(SettingsFileTest, AFileOfTheLimitIsRead) {
  std::string bytes(kSettingsFileLimit, ';');
  bytes.replace(0, 12, "Beep=false\r\n");
  EXPECT_FALSE(LoadFrom(bytes).Beep);
}

// Open and read faults through the seam: no permission, an I/O error part-way.
TEST_F(SettingsFileTest, AFileThatCannotBeReadIsUnreadableWithItsCode) {
  WriteFile("Beep=false\r\n");
  struct Case {
    int openError;
    int readError;
    OsCode code;
    const char* reason;
  } cases[] = {
      {EACCES, 0, kErrorAccessDenied, "Zugriff verweigert (5)"},
      {0, EIO, kErrorGenFailure, "Fehler (31)"},
  };
  for (const Case& c : cases) {
    ScriptedCalls calls;
    if (c.openError != 0) calls.open = [&](const char*, int, mode_t) { return -c.openError; };
    if (c.readError != 0) calls.read = [&](int, void*, std::size_t) -> ssize_t { return -c.readError; };
    Settings s;
    const SettingsLoad load = LoadSettings(file_.c_str(), s, calls);
    EXPECT_EQ(load.state, SettingsFileState::Unreadable);
    EXPECT_EQ(load.code, c.code);
    EXPECT_FALSE(load.MayBeSaved());
    EXPECT_TRUE(s.Beep);
    EXPECT_EQ(CannotReadSettingsMessage("Moni.Ini", load).View(),
              std::string("Kann Moni.Ini nicht lesen: ") + c.reason);
  }
  EXPECT_EQ(SettingsKeptMessage("Moni.Ini").View(), " Es gelten die Voreinstellungen; Moni.Ini bleibt unver\x84ndert");
}

TEST_F(SettingsFileTest, SaveIntoMissingDirectoryFails) {
  const std::string name = dir_ + "/no/such/dir/Moni.Ini";
  EXPECT_EQ(SaveSettings(name.c_str(), "x", Settings{}, when_), SaveSettingsResult::CannotWrite);
  EXPECT_EQ(CannotWriteSettingsMessage("Moni.Ini"), "Kann Moni.Ini nicht schreiben");
}

TEST_F(SettingsFileTest, FailedSaveLeavesTheOldFileIntact) {
  const std::string old = "Beep=false\r\n";
  WriteFile(old);

  // The new file cannot be created beside the old one.
  ASSERT_EQ(mkdir((file_ + ".$NW").c_str(), 0700), 0);
  EXPECT_EQ(SaveSettings(file_.c_str(), "x", Settings{}, when_), SaveSettingsResult::CannotWrite);
  EXPECT_EQ(ReadFile(), old);
  ASSERT_EQ(rmdir((file_ + ".$NW").c_str()), 0);

  // Each later step fails in turn: the write (disk full, I/O error, nothing taken), the
  // sync, the close and the rename. The old file stays whole and nothing is left beside it.
  struct FaultyStep : ScriptedCalls {
    int syncError = 0;
    int replaceError = 0;
    int Sync(int fd) override { return syncError != 0 ? -syncError : ScriptedCalls::Sync(fd); }
    int Replace(const char* from, const char* to) override {
      return replaceError != 0 ? -replaceError : ScriptedCalls::Replace(from, to);
    }
  };
  const std::function<void(FaultyStep&)> faults[] = {
      [](FaultyStep& c) { c.write = [](int, const void*, std::size_t) -> ssize_t { return -ENOSPC; }; },
      [](FaultyStep& c) {
        c.write = [&c](int fd, const void* data, std::size_t count) {
          return c.SystemWrite(fd, data, count < 10 ? count : 10) == 10 ? -EIO : 0;  // part written, then EIO
        };
      },
      [](FaultyStep& c) { c.write = [](int, const void*, std::size_t) -> ssize_t { return 0; }; },
      [](FaultyStep& c) { c.syncError = EIO; },
      [](FaultyStep& c) { c.close = [](int) { return -ENOSPC; }; },
      [](FaultyStep& c) { c.replaceError = EACCES; },
  };
  for (const auto& fault : faults) {
    FaultyStep calls;
    fault(calls);
    EXPECT_EQ(SaveSettings(file_.c_str(), "x", Settings{}, when_, calls), SaveSettingsResult::CannotWrite);
    EXPECT_EQ(ReadFile(), old);
    struct stat st {};
    EXPECT_NE(stat((file_ + ".$NW").c_str(), &st), 0);
  }
}

// A new file left behind by a killed run is no obstacle.
TEST_F(SettingsFileTest, SaveReplacesANewFileLeftBehind) {
  std::ofstream(file_ + ".$NW", std::ios::binary) << "half";
  ASSERT_EQ(SaveSettings(file_.c_str(), "x", Settings{}, when_), SaveSettingsResult::Saved);
  EXPECT_NE(ReadFile().find("Farbe_DOS=15\r\n"), std::string::npos);
}

TEST_F(SettingsFileTest, SaveReplacesAnExistingFile) {
  WriteFile("Beep=false\r\nJunk\r\n");
  ASSERT_EQ(SaveSettings(file_.c_str(), "x", Settings{}, when_), SaveSettingsResult::Saved);
  Settings s;
  s.Beep = false;
  LoadSettings(file_.c_str(), s);
  EXPECT_TRUE(s.Beep);
  EXPECT_EQ(ReadFile().find("Junk"), std::string::npos);
}

}  // namespace
}  // namespace qw

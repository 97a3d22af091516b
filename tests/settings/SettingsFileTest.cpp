#include "settings/SettingsFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/Cp850.h"
#include "settings/SettingsTable.h"

namespace qw {
namespace {

// Every setting off its default, the texts with CP850 umlauts.
Settings Changed() {
  Settings s;
  for (const SettingRow& row : SettingsTable) {
    if (row.type == SettingType::Boolean) s.*row.boolean = !(s.*row.boolean);
    if (row.type == SettingType::Byte) s.*row.byte = static_cast<std::uint8_t>(s.*row.byte + 100);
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
    std::remove((file_ + ".tmp").c_str());
    rmdir((file_ + ".tmp").c_str());
    rmdir(dir_.c_str());
  }
  void WriteFile(const std::string& bytes) const {
    std::ofstream(file_, std::ios::binary) << bytes;
  }
  std::string ReadFile() const {
    std::ifstream in(file_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The settings after loading a file of the given bytes over the defaults.
  Settings LoadFrom(const std::string& bytes) const {
    WriteFile(bytes);
    Settings s;
    EXPECT_TRUE(LoadSettings(file_.c_str(), s));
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
  ASSERT_TRUE(LoadSettings(file_.c_str(), loaded));
  ExpectSame(loaded, saved);
  EXPECT_NE(ReadFile().find("SuchDataString=Gr\x81\xE1" "e an \x8E\x99\x9A = \xE1 \xAE\xAF\r\n"), std::string::npos);
}

TEST_F(SettingsFileTest, SavedFileHasTheExactForm) {
  Settings s;
  s.SuchData = 1;
  s.SuchDataString = "CQ Wöhler"_cp;
  ASSERT_EQ(SaveSettings(file_.c_str(), "Quelwick 0.1.0", s, when_), SaveSettingsResult::Saved);
  const std::string expected =
      ";-) " + file_ + " - Automatisch erzeugt am 21.12.2026  9:05.07\r\n"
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
      "Farbe_Other_textdata=15\r\n";
  EXPECT_EQ(ReadFile(), expected);
  struct stat st{};
  EXPECT_NE(stat((file_ + ".tmp").c_str(), &st), 0);  // nothing left beside it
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

TEST_F(SettingsFileTest, MissingFileChangesNothing) {
  Settings s = Changed();
  EXPECT_FALSE(LoadSettings((dir_ + "/absent.ini").c_str(), s));
  ExpectSame(s, Changed());
}

TEST_F(SettingsFileTest, SaveIntoMissingDirectoryFails) {
  const std::string name = dir_ + "/no/such/dir/Moni.Ini";
  EXPECT_EQ(SaveSettings(name.c_str(), "x", Settings{}, when_), SaveSettingsResult::CannotCreate);
  EXPECT_EQ(CannotWriteSettingsMessage("Moni.Ini"), "Kann Moni.Ini nicht schreiben");
}

TEST_F(SettingsFileTest, FailedSaveLeavesTheOldFileIntact) {
  const std::string old = "Beep=false\r\n";
  WriteFile(old);

  // The new file cannot be created beside the old one.
  ASSERT_EQ(mkdir((file_ + ".tmp").c_str(), 0700), 0);
  EXPECT_EQ(SaveSettings(file_.c_str(), "x", Settings{}, when_), SaveSettingsResult::CannotCreate);
  EXPECT_EQ(ReadFile(), old);
  ASSERT_EQ(rmdir((file_ + ".tmp").c_str()), 0);

  // The disk is full while writing.
  ASSERT_EQ(symlink("/dev/full", (file_ + ".tmp").c_str()), 0);
  EXPECT_EQ(SaveSettings(file_.c_str(), "x", Settings{}, when_), SaveSettingsResult::CannotWrite);
  EXPECT_EQ(ReadFile(), old);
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

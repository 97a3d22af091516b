#include "settings/SettingsTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace qw {
namespace {

struct Expected {
  std::string_view key;
  SettingType type;
  const void* member;  // the address of the member in `probe`
};

bool Same(const SettingRow& row, Settings& probe, const void* member) {
  switch (row.type) {
    case SettingType::Boolean: return row.boolean && &(probe.*row.boolean) == member;
    case SettingType::Byte: return row.byte && &(probe.*row.byte) == member;
    case SettingType::Text: return row.text && &(probe.*row.text) == member;
    case SettingType::Number: return row.number && &(probe.*row.number) == member;
  }
  return false;
}

// The file's line order: each row names the member of its key, with that member's type.
TEST(SettingsTable, RowsInFileOrderWithTheirMembers) {
  Settings p;
  constexpr auto B = SettingType::Boolean, N = SettingType::Byte, T = SettingType::Text, U = SettingType::Number;
  const Expected expected[] = {
      {"AxBody", B, &p.AxBody},
      {"Binaer", B, &p.Binaer},
      {"ShowAX", B, &p.ShowAX},
      {"ShowFremdPID", B, &p.ShowFremdPID},
      {"ShowBC", B, &p.ShowBC},
      {"ShowIP", B, &p.ShowIP},
      {"ShowBCBody", B, &p.ShowBCBody},
      {"ShowTCPIPHeader", B, &p.ShowTCPIPHeader},
      {"OnlyDataFrames", B, &p.OnlyDataFrames},
      {"COMP", B, &p.COMP},
      {"Spy", B, &p.Spy},
      {"BCRx", B, &p.BCRx},
      {"MailSpy", B, &p.MailSpy},
      {"SuchData", N, &p.SuchData},
      {"SuchDataString", T, &p.SuchDataString},
      {"SuchHeader", N, &p.SuchHeader},
      {"SuchHeaderString", T, &p.SuchHeaderString},
      {"IdxHTML", B, &p.IdxHTML},
      {"MailHTML", B, &p.MailHTML},
      {"MailNNTP", B, &p.MailNNTP},
      {"SystemMeldungen", B, &p.SystemMeldungen},
      {"Beep", B, &p.Beep},
      {"Farbe_DOS", N, &p.Farbe_DOS},
      {"Farbe_Systemmeldung", N, &p.Farbe_Systemmeldung},
      {"Farbe_Moni_Default", N, &p.Farbe_Moni_Default},
      {"Farbe_Fehler", N, &p.Farbe_Fehler},
      {"Farbe_Pausiere", N, &p.Farbe_Pausiere},
      {"Farbe_Status_Hintergrund", N, &p.Farbe_Status_Hintergrund},
      {"Farbe_Status_Default", N, &p.Farbe_Status_Default},
      {"Farbe_Status_Seite1", N, &p.Farbe_Status_Seite1},
      {"Farbe_Status_Seite2", N, &p.Farbe_Status_Seite2},
      {"Farbe_Eingabe_Feld", N, &p.Farbe_Eingabe_Feld},
      {"Farbe_Header_Zusatz", N, &p.Farbe_Header_Zusatz},
      {"Farbe_Header_AX25_Info", N, &p.Farbe_Header_AX25_Info},
      {"Farbe_Header_AX25_Ctrl", N, &p.Farbe_Header_AX25_Ctrl},
      {"Farbe_Header_AXSegm", N, &p.Farbe_Header_AXSegm},
      {"Farbe_Header_IP", N, &p.Farbe_Header_IP},
      {"Farbe_Header_NetROM", N, &p.Farbe_Header_NetROM},
      {"Farbe_Header_BC", N, &p.Farbe_Header_BC},
      {"Farbe_Header_ARP", N, &p.Farbe_Header_ARP},
      {"Farbe_Header_Misc", N, &p.Farbe_Header_Misc},
      {"Farbe_Dump_Hex", N, &p.Farbe_Dump_Hex},
      {"Farbe_Text_Ctrlchar", N, &p.Farbe_Text_Ctrlchar},
      {"Farbe_Other_textdata", N, &p.Farbe_Other_textdata},
      {"ShowBad", B, &p.ShowBad},
      {"ShowAPRS", B, &p.ShowAPRS},
      {"MyLocator", T, &p.MyLocator},
      {"HeardMax", U, &p.HeardMax},
      {"HeardFiles", B, &p.HeardFiles},
      {"Baud", U, &p.Baud},
      {"TxDelay", U, &p.TxDelay},
      {"TextTest", N, &p.TextTest},
      {"ShowUTF8", B, &p.ShowUTF8},
      {"Language", T, &p.Language},
      {"Store", T, &p.Store},
      {"StoreDays", U, &p.StoreDays},
      {"StoreMaxMB", U, &p.StoreMaxMB},
  };
  static_assert(std::size(expected) == kSettingCount);
  for (std::size_t i = 0; i < kSettingCount; ++i) {
    const SettingRow& row = SettingsTable[i];
    EXPECT_EQ(row.key, expected[i].key) << i;
    EXPECT_EQ(row.type, expected[i].type) << row.key;
    EXPECT_TRUE(Same(row, p, expected[i].member)) << row.key;
    EXPECT_LE(row.key.size(), 40u);
  }
}

}  // namespace
}  // namespace qw

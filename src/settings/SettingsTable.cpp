#include "settings/SettingsTable.h"

namespace qw {

extern const std::array<SettingRow, kSettingCount> SettingsTable = {{
    {"AxBody", &Settings::AxBody},
    {"Binaer", &Settings::Binaer},
    {"ShowAX", &Settings::ShowAX},
    {"ShowFremdPID", &Settings::ShowFremdPID},
    {"ShowBC", &Settings::ShowBC},
    {"ShowIP", &Settings::ShowIP},
    {"ShowBCBody", &Settings::ShowBCBody},
    {"ShowTCPIPHeader", &Settings::ShowTCPIPHeader},
    {"OnlyDataFrames", &Settings::OnlyDataFrames},
    {"COMP", &Settings::COMP},
    {"Spy", &Settings::Spy},
    {"BCRx", &Settings::BCRx},
    {"MailSpy", &Settings::MailSpy},
    {"SuchData", &Settings::SuchData},
    {"SuchDataString", &Settings::SuchDataString},
    {"SuchHeader", &Settings::SuchHeader},
    {"SuchHeaderString", &Settings::SuchHeaderString},
    {"IdxHTML", &Settings::IdxHTML},
    {"MailHTML", &Settings::MailHTML},
    {"MailNNTP", &Settings::MailNNTP},
    {"SystemMeldungen", &Settings::SystemMeldungen},
    {"Beep", &Settings::Beep},
    {"Farbe_DOS", &Settings::Farbe_DOS},
    {"Farbe_Systemmeldung", &Settings::Farbe_Systemmeldung},
    {"Farbe_Moni_Default", &Settings::Farbe_Moni_Default},
    {"Farbe_Fehler", &Settings::Farbe_Fehler},
    {"Farbe_Pausiere", &Settings::Farbe_Pausiere},
    {"Farbe_Status_Hintergrund", &Settings::Farbe_Status_Hintergrund},
    {"Farbe_Status_Default", &Settings::Farbe_Status_Default},
    {"Farbe_Status_Seite1", &Settings::Farbe_Status_Seite1},
    {"Farbe_Status_Seite2", &Settings::Farbe_Status_Seite2},
    {"Farbe_Eingabe_Feld", &Settings::Farbe_Eingabe_Feld},
    {"Farbe_Header_Zusatz", &Settings::Farbe_Header_Zusatz},
    {"Farbe_Header_AX25_Info", &Settings::Farbe_Header_AX25_Info},
    {"Farbe_Header_AX25_Ctrl", &Settings::Farbe_Header_AX25_Ctrl},
    {"Farbe_Header_AXSegm", &Settings::Farbe_Header_AXSegm},
    {"Farbe_Header_IP", &Settings::Farbe_Header_IP},
    {"Farbe_Header_NetROM", &Settings::Farbe_Header_NetROM},
    {"Farbe_Header_BC", &Settings::Farbe_Header_BC},
    {"Farbe_Header_ARP", &Settings::Farbe_Header_ARP},
    {"Farbe_Header_Misc", &Settings::Farbe_Header_Misc},
    {"Farbe_Dump_Hex", &Settings::Farbe_Dump_Hex},
    {"Farbe_Text_Ctrlchar", &Settings::Farbe_Text_Ctrlchar},
    {"Farbe_Other_textdata", &Settings::Farbe_Other_textdata},
    {"ShowBad", &Settings::ShowBad},
    {"ShowAPRS", &Settings::ShowAPRS},
    {"MyLocator", &Settings::MyLocator},
    {"HeardMax", &Settings::HeardMax},
    {"HeardFiles", &Settings::HeardFiles},
    {"Baud", &Settings::Baud},
    {"TxDelay", &Settings::TxDelay},
    {"TextTest", &Settings::TextTest},
    {"ShowUTF8", &Settings::ShowUTF8},
    {"Language", &Settings::Language},
    {"Store", &Settings::Store},
    {"StoreDays", &Settings::StoreDays},
    {"StoreMaxMB", &Settings::StoreMaxMB},
}};

std::vector<std::uint8_t> DefaultColours() {
  const Settings defaults;
  std::vector<std::uint8_t> colours;
  for (const SettingRow& row : SettingsTable)
    if (row.type == SettingType::Byte && row.key.starts_with("Farbe_")) colours.push_back(defaults.*row.byte);
  return colours;
}

}  // namespace qw

#pragma once
// The settings of the program, with their defaults. Other code names a setting by
// its key (settings.ShowIP). The table that describes them for the settings file is
// in SettingsTable.h.

#include <cstdint>

#include "support/ShortText.h"

namespace qw {

// The values of TextTest.
inline constexpr std::uint8_t kTextTestFirstBytes = 0;
inline constexpr std::uint8_t kTextTestContent = 1;

struct Settings {
  bool AxBody = true;
  bool Binaer = false;
  bool ShowAX = true;
  bool ShowFremdPID = true;
  bool ShowBC = true;
  bool ShowIP = true;
  bool ShowBCBody = true;
  bool ShowTCPIPHeader = true;
  bool OnlyDataFrames = true;
  bool COMP = false;
  bool Spy = false;
  bool BCRx = true;
  bool MailSpy = false;
  std::uint8_t SuchData = 0;
  ShortText SuchDataString;
  std::uint8_t SuchHeader = 0;
  ShortText SuchHeaderString;
  bool IdxHTML = true;
  bool MailHTML = false;
  bool MailNNTP = false;
  bool SystemMeldungen = true;
  bool Beep = true;
  std::uint8_t Farbe_DOS = 15;
  std::uint8_t Farbe_Systemmeldung = 63;
  std::uint8_t Farbe_Moni_Default = 15;
  std::uint8_t Farbe_Fehler = 52;
  std::uint8_t Farbe_Pausiere = 62;
  std::uint8_t Farbe_Status_Hintergrund = 120;
  std::uint8_t Farbe_Status_Default = 112;
  std::uint8_t Farbe_Status_Seite1 = 118;
  std::uint8_t Farbe_Status_Seite2 = 112;
  std::uint8_t Farbe_Eingabe_Feld = 63;
  std::uint8_t Farbe_Header_Zusatz = 19;
  std::uint8_t Farbe_Header_AX25_Info = 27;
  std::uint8_t Farbe_Header_AX25_Ctrl = 27;
  std::uint8_t Farbe_Header_AXSegm = 14;
  std::uint8_t Farbe_Header_IP = 14;
  std::uint8_t Farbe_Header_NetROM = 14;
  std::uint8_t Farbe_Header_BC = 14;
  std::uint8_t Farbe_Header_ARP = 14;
  std::uint8_t Farbe_Header_Misc = 14;
  std::uint8_t Farbe_Dump_Hex = 2;
  std::uint8_t Farbe_Text_Ctrlchar = 2;
  std::uint8_t Farbe_Other_textdata = 15;
  // Malformed frames from a raw source (KISS, pcap, AGW) are shown, with the reason and a
  // dump in Farbe_Fehler; key E. Off: they are only counted (status page 3).
  bool ShowBad = false;
  // APRS lines after the text of UI frames (key G).
  bool ShowAPRS = true;
  // The station's Maidenhead locator (4, 6 or 8 characters); when set, every decoded
  // APRS position shows its distance and bearing from there.
  ShortText MyLocator;
  // The heard list keeps at most HeardMax stations (the longest unheard go first).
  std::uint32_t HeardMax = 1000;
  // The heard list on disk: HEARD.HTM (HEARD.TXT with IdxHTML off) and HEARD.DAT.
  bool HeardFiles = false;
  // The channel's bit rate and the TX delay in ms, for the estimate of the channel load.
  std::uint32_t Baud = 1200;
  std::uint32_t TxDelay = 300;
  // How a PID F0 frame is judged text (else "binär", or a dump with Binaer): the seed's
  // rule of a blank or CR among the first 20 bytes, or by what the bytes are.
  std::uint8_t TextTest = kTextTestFirstBytes;
  // Received text that is valid UTF-8 is shown as its characters; off, every byte as its
  // CP850 character, as the original showed it.
  bool ShowUTF8 = true;
  // The language of the screen and its messages: "en" English; anything else (empty by
  // default) German, the original's.
  ShortText Language;
  // The store of every frame (an SQLite file or a PostgreSQL address; --db gives it
  // too); empty: none. Frames older than StoreDays and the oldest beyond StoreMaxMB go.
  ShortText Store;
  std::uint32_t StoreDays = 30;
  std::uint32_t StoreMaxMB = 1000;
};

// Fixed values that are not settings.
inline constexpr int kSpySlotCount = 90;
inline constexpr const char* kSpyDir = "SPY";

}  // namespace qw

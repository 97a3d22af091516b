#include "decode/PortName.h"

#include <array>
#include <string_view>

namespace qw {
namespace {

struct PortEntry {
  std::uint16_t port;
  std::string_view name;
};

constexpr std::array<PortEntry, 17> kPortNames = {{
    {20, "FTP-DATA"},
    {21, "FTP-CMD"},
    {23, "TelNet"},
    {25, "SMTP"},
    {53, "Domain Name Server"},
    {79, "Finger"},
    {80, "WWW"},
    {107, "RemoteTelNet"},
    {109, "Pop2"},
    {110, "Pop3"},
    {119, "NNTP"},
    {161, "SNMP"},
    {3600, "ppConvers"},
    {3610, "conversD"},
    {3612, "ConversD"},
    {6667, "IRC"},
    {6810, "ConversD"},
}};

constexpr std::array<std::uint16_t, 4> kConversPorts = {3600, 3610, 3612, 6810};

}  // namespace

ShortText PortName(std::uint16_t port) {
  for (const PortEntry& entry : kPortNames)
    if (entry.port == port) return ShortText(entry.name);
  return ShortText();
}

bool IsConversPort(std::uint16_t port) {
  for (std::uint16_t convers : kConversPorts)
    if (convers == port) return true;
  return false;
}

}  // namespace qw

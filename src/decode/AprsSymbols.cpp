#include "decode/AprsSymbols.h"

#include <array>

#include "platform/Cp850.h"

namespace qw {
namespace {

constexpr std::size_t kCodes = 94;  // '!' to '~'

constexpr std::array<std::string_view, kCodes> kPrimary = {
    "Polizei, Sheriff"_cp, ""_cp, "Digipeater"_cp, "Telefon"_cp, "DX-Cluster"_cp, "KW-Gateway"_cp,
    "Kleinflugzeug"_cp, "Mobile Satellitenstation"_cp, "Rollstuhl"_cp, "Schneemobil"_cp, "Rotes Kreuz"_cp,
    "Pfadfinder"_cp, "Haus (QTH)"_cp, "X"_cp, "Punkt"_cp, "Kreis 0"_cp, "Kreis 1"_cp, "Kreis 2"_cp, "Kreis 3"_cp,
    "Kreis 4"_cp, "Kreis 5"_cp, "Kreis 6"_cp, "Kreis 7"_cp, "Kreis 8"_cp, "Kreis 9"_cp, "Feuer"_cp,
    "Zeltplatz"_cp, "Motorrad"_cp, "Lokomotive"_cp, "Auto"_cp, "Dateiserver"_cp, "Hurrikan-Vorhersage"_cp,
    "Erste Hilfe"_cp, "Mailbox (BBS)"_cp, "Kanu"_cp, ""_cp, "Ereignis"_cp, "Traktor"_cp, "Locator-Feld"_cp,
    "Hotel"_cp, "TCP/IP"_cp, ""_cp, "Schule"_cp, "PC-Benutzer"_cp, "MacAPRS"_cp, "NTS-Station"_cp, "Ballon"_cp,
    "Polizei"_cp, ""_cp, "Wohnmobil"_cp, "Raumfähre"_cp, "SSTV"_cp, "Bus"_cp, "ATV"_cp,
    "Wetterdienst-Station"_cp, "Hubschrauber"_cp, "Segelboot"_cp, "WinAPRS"_cp, "Fußgänger"_cp,
    "DF-Station"_cp, "Post (PBBS)"_cp, "Großflugzeug"_cp, "Wetterstation"_cp, "Satellitenschüssel"_cp,
    "Krankenwagen"_cp, "Fahrrad"_cp, "Einsatzleitung"_cp, "Feuerwache"_cp, "Pferd"_cp, "Feuerwehrauto"_cp,
    "Segelflugzeug"_cp, "Krankenhaus"_cp, "Insel (IOTA)"_cp, "Geländewagen"_cp, "Lastwagen"_cp, "Laptop"_cp,
    "Mic-E-Relais"_cp, "Knoten"_cp, "Einsatzzentrale"_cp, "Hund"_cp, "Locator-Quadrat"_cp, "Relais"_cp,
    "Motorboot"_cp, "Autohof"_cp, "Sattelzug"_cp, "Kleinbus"_cp, "Wasserstation"_cp, "X-APRS (Unix)"_cp,
    "Yagi am QTH"_cp, "Unterkunft"_cp, ""_cp, "TNC-Umschalter"_cp, ""_cp, "TNC-Umschalter"_cp,
};

constexpr std::array<std::string_view, kCodes> kAlternate = {
    "Notfall"_cp, ""_cp, "Digipeater (Overlay)"_cp, "Bank, Geldautomat"_cp, "Kraftwerk"_cp,
    "Gateway (Overlay)"_cp, "Absturzstelle"_cp, "Wolken"_cp, "Brandmeldung"_cp, "Schnee"_cp, "Kirche"_cp,
    "Pfadfinderin"_cp, "Haus (KW)"_cp, "Unbekannte Position"_cp, "Wegziel"_cp, "Kreis (Overlay)"_cp, ""_cp,
    ""_cp, ""_cp, ""_cp, ""_cp, ""_cp, ""_cp, "Netzknoten (WLAN)"_cp, "Tankstelle"_cp, "Hagel"_cp, "Park"_cp,
    "Wetterwarnung"_cp, ""_cp, "Auto (Overlay)"_cp, "Information"_cp, "Hurrikan"_cp, "Box (Overlay)"_cp,
    "Schneetreiben"_cp, "Küstenwache"_cp, "Nieselregen"_cp, "Rauch"_cp, "Eisregen"_cp, "Schneeschauer"_cp,
    "Dunst"_cp, "Regenschauer"_cp, "Blitz"_cp, "Kenwood-Gerät"_cp, "Leuchtturm"_cp, "MARS"_cp,
    "Navigationsboje"_cp, "Rakete"_cp, "Parkplatz"_cp, "Erdbeben"_cp, "Restaurant"_cp, "Satellit"_cp,
    "Gewitter"_cp, "Sonnig"_cp, "VORTAC"_cp, "Wetterdienst (Overlay)"_cp, "Apotheke"_cp, "Funkgeräte"_cp,
    ""_cp, "Wandwolke"_cp, ""_cp, ""_cp, "Flugzeug (Overlay)"_cp, "Wetterstation (Overlay)"_cp, "Regen"_cp,
    "ARES, WinLink (Overlay)"_cp, "Staub, Sand"_cp, "Katastrophenschutz (Overlay)"_cp, "DX-Meldung"_cp,
    "Schneeregen"_cp, "Trichterwolke"_cp, "Sturmwarnung"_cp, "Geschäft"_cp, "Sehenswürdigkeit"_cp,
    "Baustelle"_cp, "Geländefahrzeug"_cp, "Fläche"_cp, "Meilenstein"_cp, "Dreieck (Overlay)"_cp,
    "Kleiner Kreis"_cp, "Teilweise bewölkt"_cp, ""_cp, "Toiletten"_cp, "Schiff (Overlay)"_cp, "Tornado"_cp,
    "Lastwagen (Overlay)"_cp, "Kleinbus (Overlay)"_cp, "Überschwemmung"_cp, "Hindernis"_cp, "Skywarn"_cp,
    "Unterstand (Overlay)"_cp, "Nebel"_cp, "TNC-Umschalter"_cp, ""_cp, "TNC-Umschalter"_cp,
};

}  // namespace

std::string_view AprsSymbolName(char table, char code) {
  const auto c = static_cast<unsigned char>(code);
  if (c < '!' || c > '~') return {};
  return (table == '/' ? kPrimary : kAlternate)[c - '!'];
}

}  // namespace qw

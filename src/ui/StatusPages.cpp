#include "ui/StatusPages.h"

#include <string_view>

#include "platform/Cp850.h"
#include "settings/SearchMode.h"
#include "support/Numbers.h"
#include "ui/ReplayControl.h"

namespace qw {
namespace {

// The row of the status area (of four) where page 4 shows the APRS switch.
constexpr int kAprsRow = 4;
// After a search's row on page 2 while the search hides every frame.
constexpr std::string_view kHidesAllMark = "(alles ausgeblendet)";

std::string_view ReplayModeText(std::uint8_t mode) {
  switch (mode) {
    case kReplayOff: return "Aus";
    case kReplayText: return "Alles";
    case kReplayOtherPids: return "FremdPID";
    default: return "?";
  }
}

std::string_view SearchModeText(std::uint8_t mode) {
  switch (mode) {
    case kSearchOff: return "aus";
    case kSearchInclude: return "EINSCHL.";
    case kSearchExclude: return "AUSSCHL.";
    default: return "?";
  }
}

void WriteNumber(ConsoleOutput& out, std::int32_t value) { out.Write(LongToText(value)); }

void WriteCommonRow(ConsoleOutput& out, const Settings& settings, const StatusPageInput& in) {
  const StatusCounters* counters = in.views.counters;
  auto count = [counters](std::int32_t (StatusCounters::*get)() const) {
    return counters != nullptr ? (counters->*get)() : 0;
  };
  out.SetTextAttr(settings.Farbe_Status_Hintergrund);
  out.Write("T=Textkörper("_cp);
  out.Write(OnOffText(settings.AxBody));
  out.Write(")");
  out.Write(" R=Broadcast RX(");
  out.Write(OnOffText(settings.BCRx));
  out.Write(",");
  WriteNumber(out, count(&StatusCounters::BcFramesReceived));
  out.Write("/");
  WriteNumber(out, count(&StatusCounters::BcFilesStored));
  out.Write(")");
  out.Write(" M=MailSpy(");
  out.Write(OnOffText(settings.MailSpy));
  out.Write(",");
  WriteNumber(out, count(&StatusCounters::MailsDetected));
  out.Write("/");
  WriteNumber(out, count(&StatusCounters::MailsStored));
  out.Write(")");
  out.Write(" S=Spy(");
  out.Write(OnOffText(settings.Spy));
  out.Write(",");
  WriteNumber(out, count(&StatusCounters::OpenSpyCount));
  out.Write(")");
  out.LineEnd();
}

void WritePage1(ConsoleOutput& out, const Settings& settings, const StatusPageInput& in) {
  out.SetTextAttr(settings.Farbe_Status_Seite1);
  out.Write("A=AX25 zeigen(");
  out.Write(OnOffText(settings.ShowAX));
  out.Write(") F=Fremd-PID zeigen(");
  out.Write(OnOffText(settings.ShowFremdPID));
  out.Write(") J=RR zeigen(");
  out.Write(OnOffText(!settings.OnlyDataFrames));
  out.Write(") C=//Comp(");
  out.Write(OnOffText(settings.COMP));
  out.Write(")");
  out.LineEnd();
  const std::uint8_t replayMode = in.views.replay != nullptr ? in.views.replay->ReplayMode() : std::uint8_t{kReplayOff};
  out.Write("P=rePlay erzeugen(");
  out.Write(ReplayModeText(replayMode));
  out.Write(") B=Binärdaten("_cp);
  out.Write(OnOffText(settings.Binaer));
  out.Write(") Q=Piepen(");
  out.Write(OnOffText(settings.Beep));
  out.Write(") V=Statusmeld.(");
  out.Write(OnOffText(settings.SystemMeldungen));
  out.Write(")");
}

void WritePage2(ConsoleOutput& out, const Settings& settings, const StatusPageInput& in) {
  const std::uint8_t page = settings.Farbe_Status_Seite2;
  // Only the expression being typed stands in the input colour (the original showed
  // both so, and which one took the keys could not be seen).
  auto field = [&](InputField which) {
    return in.inputActive && in.inputField == which ? settings.Farbe_Eingabe_Feld : page;
  };
  out.SetTextAttr(page);
  out.Write("Strg+D=Daten suchen(");
  out.Write(SearchModeText(settings.SuchData));
  out.Write(") D=");
  out.SetTextAttr(field(InputField::Data));
  out.Write("Daten-Suchausdruck:\"");
  out.Write(settings.SuchDataString);
  if (in.inputActive && in.inputField == InputField::Data) out.Grid().ShowCursorHere();
  out.Write("\"  ");
  out.SetTextAttr(page);
  if (DataSearchHidesAll(settings.SuchData, settings.SuchDataString.Empty())) out.Write(kHidesAllMark);
  out.LineEnd();
  out.Write("Strg+H=Headersuche(");
  out.Write(SearchModeText(settings.SuchHeader));
  out.Write(")  H=");
  out.SetTextAttr(field(InputField::Header));
  out.Write("Headerausdruck:\"");
  out.Write(settings.SuchHeaderString);
  if (in.inputActive && in.inputField == InputField::Header) out.Grid().ShowCursorHere();
  out.Write("\"  ");
  if (HeaderSearchHidesAll(settings.SuchHeader, settings.SuchHeaderString.Empty())) {
    out.SetTextAttr(page);
    out.Write(kHidesAllMark);
  }
}

void WriteLegend(ConsoleOutput& out, const Settings& settings, const StatusPageInput& in) {
  out.SetTextAttr(settings.Farbe_Status_Hintergrund);
  out.LineEnd();
  out.Write("TAB=Statusanz.wechs. <Leer>,N=Pause  ESC=Ende ");
  out.Write(in.identity.title);
  out.Write(" & Rückkehr zu OS/2"_cp);
}

// The counts as a table in the rows above the last: written as one wrapped line, followed
// by two line ends, large counts would push the start of the list out at the top.
void WritePage3(ConsoleOutput& out, const Settings& settings, const StatusPageInput& in) {
  const VioWindow& area = out.Grid().Window();
  if (in.views.pidStatistics != nullptr)
    in.views.pidStatistics->WritePidTable(out, area.right - area.left + 1, ConsoleOutput::kStatusRows - 1);
  // The last row, whatever the statistics took: the malformed frames and key E.
  out.MoveCursor(1, ConsoleOutput::kStatusRows);
  out.Write("E=Fehlerrahmen zeigen(");
  out.Write(OnOffText(settings.ShowBad));
  out.Write(") fehlerhafte Rahmen:");
  WriteNumber(out, in.views.counters != nullptr ? in.views.counters->MalformedFrames() : 0);
}

std::int16_t WritePage4(ConsoleOutput& out, const Settings& settings, const StatusPageInput& in) {
  out.Write("Nr. netto/brutto      netto/Brutto/Verlust       ID      Calls");
  out.LineEnd();
  const int count = in.spySlotCount;
  auto wrap = [count](int cursor) { return cursor < 1 ? count : cursor > count ? 1 : cursor; };
  int cursor = wrap(in.spyCursor);
  SpyView* spies = in.views.spies;
  if (spies != nullptr && count > 0) {
    for (int looked = 0; looked < count + 1 && !spies->SpyInUse(cursor); ++looked) cursor = wrap(cursor + in.spyStep);
    if (spies->SpyInUse(cursor)) spies->WriteSpyLine(out, cursor);
  }
  out.Write(" <-  ->  F5");
  // The last row: the APRS switch (key G) and the station's locator.
  out.MoveCursor(1, kAprsRow);
  out.Write("G=APRS zeigen(");
  out.Write(OnOffText(settings.ShowAPRS));
  out.Write(")");
  if (!settings.MyLocator.Empty()) {
    out.Write(" MyLocator=");
    out.Write(settings.MyLocator);
  }
  return static_cast<std::int16_t>(cursor);
}

}  // namespace

std::int16_t WriteStatusPage(ConsoleOutput& out, const Settings& settings, int page, const StatusPageInput& input) {
  switch (page) {
    case kStatisticsPage: WritePage3(out, settings, input); return input.spyCursor;
    case kSpyPage: return WritePage4(out, settings, input);
    default:
      WriteCommonRow(out, settings, input);
      if (page == 2)
        WritePage2(out, settings, input);
      else
        WritePage1(out, settings, input);
      WriteLegend(out, settings, input);
      return input.spyCursor;
  }
}

}  // namespace qw

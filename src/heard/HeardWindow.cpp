#include "heard/HeardWindow.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "aprs/Maidenhead.h"
#include "heard/HeardText.h"

namespace qw {
namespace {

constexpr int kTopRows = 2;     // title, heading
constexpr int kBottomRows = 2;  // the load's figures and its chart
constexpr int kChartMinutes = 60;

// The chart's cells by share of the hour's busiest minute: none, up to a quarter, ...
constexpr std::string_view kLevels = " \xB0\xB1\xB2\xDB";  // blank ░ ▒ ▓ █ in CP850

}  // namespace

HeardWindow::HeardWindow(const HeardList& list, const ChannelLoad& load, ConsoleOutput& out, const Settings& settings)
    : list_(list), load_(load), out_(out), settings_(settings), grid_(5, Vio::kColumns) {}

HeardWindow::~HeardWindow() {
  if (open_) out_.Grid().SetOverlay(nullptr);
}

void HeardWindow::ToggleHeardWindow() {
  if (open_) {
    CloseHeardWindow();
    return;
  }
  open_ = true;
  Draw();
  out_.Grid().SetOverlay(&grid_);
}

void HeardWindow::CloseHeardWindow() {
  if (!open_) return;
  open_ = false;
  out_.Grid().SetOverlay(nullptr);
}

void HeardWindow::SwitchHeardOrder() {
  order_ = order_ == HeardOrder::LastHeard ? HeardOrder::MostFrames : HeardOrder::LastHeard;
  first_ = 0;
  Draw();
}

void HeardWindow::ScrollHeard(Scroll scroll) {
  const int rows = std::max(1, grid_.Rows() - kTopRows - kBottomRows);
  const int last = std::max(0, static_cast<int>(list_.Size()) - rows);
  switch (scroll) {
    case Scroll::Up: first_ = std::max(0, first_ - 1); break;
    case Scroll::Down: first_ = std::min(last, first_ + 1); break;
    case Scroll::Top: first_ = 0; break;
    case Scroll::Bottom: first_ = last; break;
  }
  Draw();
}

void HeardWindow::Refresh() {
  if (!open_) return;
  const Vio& screen = out_.Grid();
  const bool resized =
      grid_.Rows() != screen.Rows() - ConsoleOutput::kStatusRows || grid_.Columns() != screen.Columns();
  const auto now = std::chrono::steady_clock::now();
  if (resized || (list_.Generation() != drawnGeneration_ && now - drawnAt_ >= std::chrono::seconds(1))) Draw();
}

void HeardWindow::Draw() {
  const Vio& screen = out_.Grid();
  const int rows = std::max(5, screen.Rows() - ConsoleOutput::kStatusRows);
  const int width = screen.Columns();
  if (grid_.Rows() != rows || grid_.Columns() != width) grid_.Resize(rows, width, 0, 0, settings_.Farbe_Moni_Default);
  drawnGeneration_ = list_.Generation();
  drawnAt_ = std::chrono::steady_clock::now();

  grid_.SetWindow(VioWindow{1, 1, width, rows});
  grid_.SetAttr(settings_.Farbe_Moni_Default);
  grid_.Clear();

  // Rows are written up to the column before the last, so that nothing wraps or scrolls.
  const auto row = [&](int r, std::uint8_t attr, std::string text) {
    text.resize(static_cast<std::size_t>(width - 1), ' ');
    grid_.SetAttr(attr);
    grid_.MoveCursor(1, r);
    grid_.Write(text);
  };

  const std::optional<GeoPoint> home = LocatorCentre(settings_.MyLocator.View());
  const std::vector<const HeardStation*> stations = list_.Sorted(order_);
  const int listRows = std::max(1, rows - kTopRows - kBottomRows);
  first_ = std::clamp(first_, 0, std::max(0, static_cast<int>(stations.size()) - listRows));
  row(1, settings_.Farbe_Systemmeldung, Title(static_cast<int>(stations.size()), listRows, width));
  row(2, settings_.Farbe_Header_AX25_Info, HeardHeading(width, home.has_value()));
  for (int i = 0; i < listRows; ++i) {
    const std::size_t index = static_cast<std::size_t>(first_ + i);
    if (index >= stations.size()) break;
    row(kTopRows + 1 + i, settings_.Farbe_Moni_Default, HeardRow(*stations[index], width, home));
  }
  DrawLoad(rows - 1);
}

// " Gehörte Stationen: 57" (where the list does not fit its rows, with the rows shown:
// "57, gezeigt 12-30"), the order and the keys: as much as the row holds, the key hints and
// the blanks between the parts going first.
std::string HeardWindow::Title(int stations, int listRows, int width) const {
  std::string count = std::to_string(stations);
  if (stations > listRows)
    count += ", gezeigt " + std::to_string(first_ + 1) + "-" + std::to_string(std::min(stations, first_ + listRows));
  const std::string order = std::string("Sortiert nach ") +
                            (order_ == HeardOrder::LastHeard ? std::string("letztem H\x94ren") : "den meisten Rahmen");
  const std::size_t room = static_cast<std::size_t>(width - 1);
  const std::string head = " Geh\x94rte Stationen: " + count;
  for (const std::string& title : {head + "   " + order +
                                       " (O)   L/Esc=zur\x81"
                                       "ck",
                                   head + "  " + order + " (O)", head + "  " + order})
    if (title.size() <= room) return title;
  return head;
}

void HeardWindow::DrawLoad(int r) {
  const int width = grid_.Columns();
  const ReceptionTime now = load_.Newest();
  std::uint64_t frames = 0, bytes = 0;
  double busiest = 0, total = 0;
  for (int m = 0; m < kChartMinutes; ++m) {
    const LoadMinute minute = load_.At(now, static_cast<std::size_t>(m));
    frames += minute.frames;
    bytes += minute.bytes;
    busiest = std::max(busiest, ChannelLoad::Share(minute));
    total += ChannelLoad::Share(minute);
  }
  // As much of it as the row holds: the figures per minute and the words go first,
  // the share of the channel stays.
  auto text = [&](const char* format) {
    char buffer[192];
    std::snprintf(buffer, sizeof buffer, format, static_cast<unsigned long long>(frames),
                  static_cast<unsigned long long>(bytes), total / kChartMinutes * 100.0, busiest * 100.0, frames / 60.0,
                  bytes / 60.0);
    return std::string(buffer);
  };
  std::string figures;
  for (const char* format :
       {" Kanal, letzte 60 min: %1$llu Rahmen, %2$llu Bytes (je min %5$.1f / %6$.0f), belegt %3$.1f %% "
        "(Spitzenminute %4$.0f %%, gesch\x84tzt)",
        " Kanal, letzte 60 min: %1$llu Rahmen, %2$llu Bytes, belegt %3$.1f %% (Spitzenminute %4$.0f %%, gesch\x84tzt)",
        " Kanal, letzte 60 min: %1$llu Rahmen, %2$llu Bytes, belegt %3$.1f %% (Spitze %4$.0f %%)",
        " 60 min: %1$llu Rahmen, %2$llu Bytes, belegt %3$.1f %%"}) {
    figures = text(format);
    if (figures.size() <= static_cast<std::size_t>(width - 1)) break;
  }
  grid_.SetAttr(settings_.Farbe_Systemmeldung);
  grid_.MoveCursor(1, r);
  figures.resize(static_cast<std::size_t>(width - 1), ' ');
  grid_.Write(figures);

  // Oldest minute on the left, the current one at the right end of the 60 cells.
  std::string chart = " -60 min ";
  for (int m = kChartMinutes - 1; m >= 0; --m) {
    const double share = ChannelLoad::Share(load_.At(now, static_cast<std::size_t>(m)));
    std::size_t level = 0;
    if (share > 0 && busiest > 0)
      level = std::min<std::size_t>(4, 1 + static_cast<std::size_t>(share / busiest * 3.999));
    chart += kLevels[level];
  }
  chart += " jetzt";
  chart.resize(static_cast<std::size_t>(width - 1), ' ');
  grid_.SetAttr(settings_.Farbe_Moni_Default);
  grid_.MoveCursor(1, r + 1);
  grid_.Write(chart);
}

}  // namespace qw

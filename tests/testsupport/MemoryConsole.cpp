#include "MemoryConsole.h"

#include "platform/Utf8.h"

namespace qw {

void MonitorLineCapture::OnMonitorText(std::string_view bytes) {
  raw_.append(bytes);
  for (char ch : bytes) {
    if (ch == '\n') {
      lines_.push_back(partial_);
      partial_.clear();
      column_ = 0;
    } else if (ch == '\r') {
      column_ = 0;
    } else {
      if (column_ < partial_.size())
        partial_[column_] = ch;
      else
        partial_.push_back(ch);
      ++column_;
    }
  }
}

void MonitorLineCapture::OnMonitorGlyph(char32_t cp) {
  std::string utf8;
  AppendUtf8(utf8, cp);
  OnMonitorText(utf8);
}

std::vector<std::string> MonitorLineCapture::Lines() const {
  std::vector<std::string> all = lines_;
  if (!partial_.empty()) all.push_back(partial_);
  return all;
}

void MonitorLineCapture::Clear() {
  lines_.clear();
  partial_.clear();
  column_ = 0;
  raw_.clear();
}

MemoryConsole::MemoryConsole(int rows) : vio_(rows), out_(vio_) { out_.SetListener(&capture_); }

std::string MemoryConsole::RowText(int row, int from, int to) const {
  std::string text;
  for (int c = from; c <= to; ++c) text.push_back(static_cast<char>(vio_.At(row, c).ch));
  return text;
}

std::string MemoryConsole::RowText(int row) const {
  std::string text = RowText(row, 1, vio_.Columns());
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::vector<std::string> MemoryConsole::RowTexts(int from, int to) const {
  std::vector<std::string> rows;
  for (int r = from; r <= to; ++r) rows.push_back(RowText(r));
  return rows;
}

int MemoryConsole::FindRow(std::string_view text) const {
  for (int r = 1; r <= vio_.Rows(); ++r)
    if (RowText(r, 1, vio_.Columns()).find(text) != std::string::npos) return r;
  return 0;
}

std::vector<std::uint8_t> MemoryConsole::RowAttrs(int row, int from, int to) const {
  std::vector<std::uint8_t> attrs;
  for (int c = from; c <= to; ++c) attrs.push_back(vio_.At(row, c).attr);
  return attrs;
}

}  // namespace qw

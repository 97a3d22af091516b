#include "testsupport/ScreenCells.h"

namespace qw::test {

std::vector<std::vector<ShownCell>> ScreenReader::Read(const std::vector<std::string>& rows) {
  std::vector<std::vector<ShownCell>> cells;
  for (const std::string& row : rows) {
    cells.emplace_back();
    for (std::size_t i = 0; i < row.size();) {
      if (row[i] == '\x1b' && i + 1 < row.size() && row[i + 1] == '[') {
        const std::size_t end = row.find_first_of("ABCDEFGHJKSTfmnsu", i + 2);
        if (end == std::string::npos) break;
        if (row[end] == 'm') Apply(row.substr(i + 2, end - i - 2));
        i = end + 1;
        continue;
      }
      // One UTF-8 character.
      const auto b = static_cast<unsigned char>(row[i]);
      const std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      ShownCell cell = state_;
      cell.ch = b;
      if (length > 1) cell.ch = U'\uFFFD';
      cells.back().push_back(cell);
      i += length;
    }
  }
  return cells;
}

void ScreenReader::Apply(const std::string& params) {
  std::vector<int> p;
  std::size_t from = 0;
  while (from <= params.size()) {
    const std::size_t end = params.find(';', from);
    const std::string part = params.substr(from, end == std::string::npos ? std::string::npos : end - from);
    p.push_back(part.empty() ? 0 : std::stoi(part));
    if (end == std::string::npos) break;
    from = end + 1;
  }
  for (std::size_t k = 0; k < p.size(); ++k) {
    const int v = p[k];
    if (v == 0) {
      state_ = ShownCell{};
    } else if (v == 1) {
      state_.bold = true;
    } else if (v == 22) {
      state_.bold = false;
    } else if (v == 7) {
      state_.reverse = true;
    } else if (v == 27) {
      state_.reverse = false;
    } else if (v >= 30 && v <= 37) {
      state_.foreground = v - 30;
    } else if (v >= 90 && v <= 97) {
      state_.foreground = v - 90 + 8;
    } else if (v == 39) {
      state_.foreground = -1;
    } else if (v >= 40 && v <= 47) {
      state_.background = v - 40;
    } else if (v >= 100 && v <= 107) {
      state_.background = v - 100 + 8;
    } else if (v == 49) {
      state_.background = -1;
    } else if ((v == 38 || v == 48) && k + 2 < p.size() && p[k + 1] == 5) {
      (v == 38 ? state_.foreground : state_.background) = p[k + 2];
      k += 2;
    }
    // (39 and 49 go back to the terminal's own colours.)
    if ((v >= 30 && v <= 48 && v != 39) || (v >= 90 && v <= 107)) sawColour_ = true;
  }
}

}  // namespace qw::test

#include "settings/SettingsFile.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/HostPath.h"
#include "settings/SettingsTable.h"
#include "support/DateTime.h"
#include "support/Numbers.h"
#include "support/Text.h"

namespace qw {
namespace {

constexpr char kEndOfFile = 0x1A;
constexpr std::string_view kLineEnd = "\r\n";

const SettingRow* FindRow(const ShortText& upperKey) {
  for (const SettingRow& row : SettingsTable)
    if (UpperText(ShortText(row.key)) == upperKey) return &row;
  return nullptr;
}

void SetValue(const SettingRow& row, const ShortText& value, Settings& settings) {
  switch (row.type) {
    case SettingType::Text:
      settings.*row.text = value;
      break;
    case SettingType::Boolean:
      settings.*row.boolean = UpperText(Trim(value)) == "TRUE";
      break;
    case SettingType::Byte: {
      const std::int32_t number = TextToLong(UpperText(Trim(value)));
      // A number outside 0..255 cannot be a colour or a mode: the setting keeps its value
      // (wrapping 300 to 44 would silently give a strange colour). Text that is no number
      // at all still gives 0.
      if (number >= 0 && number <= 255) settings.*row.byte = static_cast<std::uint8_t>(number);
      break;
    }
  }
}

// One line of the file, at most 255 bytes, without its line end.
void ApplyLine(const ShortText& raw, Settings& settings) {
  ShortText line;
  for (char c : raw.View()) {
    if (c == ';') break;  // a comment runs to the end of the line
    line.Append(static_cast<std::uint8_t>(c) < 0x20 ? ' ' : c);
  }
  line = Trim(line);
  const std::size_t equals = line.View().find('=');
  if (equals == std::string_view::npos) return;
  const SettingRow* row = FindRow(UpperText(Trim(line.Sub(0, equals))));
  if (row == nullptr) return;
  ShortText value = line.Sub(equals + 1);
  TrimLeftInPlace(value);
  SetValue(*row, value, settings);
}

ShortText ValueText(const SettingRow& row, const Settings& settings) {
  switch (row.type) {
    case SettingType::Boolean: return settings.*row.boolean ? "true" : "false";
    case SettingType::Byte: return WordToText(settings.*row.byte);
    case SettingType::Text: return settings.*row.text;
  }
  return {};
}

class LineWriter {
 public:
  explicit LineWriter(std::FILE* file) : file_(file) {}
  // Pieces are written one after the other, so a line may exceed 255 bytes.
  void Put(std::string_view piece) {
    if (ok_ && !piece.empty()) ok_ = std::fwrite(piece.data(), 1, piece.size(), file_) == piece.size();
  }
  void EndLine() { Put(kLineEnd); }
  bool ok() const { return ok_; }

 private:
  std::FILE* file_;
  bool ok_ = true;
};

}  // namespace

bool LoadSettings(const char* fileName, Settings& settings) {
  const std::string name = HostPath(fileName);
  std::FILE* file = name.empty() ? nullptr : std::fopen(name.c_str(), "rb");
  if (file == nullptr) return false;
  ShortText line;  // bytes beyond 255 in a line are dropped by ShortText
  for (int c = std::fgetc(file);; c = std::fgetc(file)) {
    if (c == EOF || c == kEndOfFile) {
      ApplyLine(line, settings);
      break;
    }
    if (c == '\r' || c == '\n') {
      ApplyLine(line, settings);
      line.Clear();
    } else {
      line.Append(static_cast<char>(c));
    }
  }
  std::fclose(file);
  return true;
}

SaveSettingsResult SaveSettings(const char* fileName, const ShortText& headerText, const Settings& settings,
                                const LocalTime& now) {
  // Written beside the old file and renamed over it once complete, so that a crash or a
  // full disk never leaves half a settings file.
  const std::string target = HostPath(fileName);
  const std::string temporary = target + ".tmp";
  std::FILE* file = target.empty() ? nullptr : std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return SaveSettingsResult::CannotCreate;

  LineWriter out(file);
  out.Put(";-) ");
  out.Put(fileName);
  out.Put(" - Automatisch erzeugt am ");
  out.Put(DateText(now));
  out.Put(" ");
  out.Put(ClockText(0, now));
  out.EndLine();
  out.Put(";   ");
  out.Put(headerText);
  out.EndLine();
  for (const SettingRow& row : SettingsTable) {
    out.Put(row.key);
    out.Put("=");
    out.Put(ValueText(row, settings));
    out.EndLine();
  }

  bool written = out.ok() && std::fflush(file) == 0 && ::fsync(fileno(file)) == 0;
  written = std::fclose(file) == 0 && written;
  if (!written || std::rename(temporary.c_str(), target.c_str()) != 0) {
    std::remove(temporary.c_str());
    return SaveSettingsResult::CannotWrite;
  }
  return SaveSettingsResult::Saved;
}

SaveSettingsResult SaveSettings(const char* fileName, const ShortText& headerText, const Settings& settings) {
  return SaveSettings(fileName, headerText, settings, NowLocal());
}

ShortText CannotWriteSettingsMessage(const char* fileName) {
  return ShortText("Kann ") + std::string_view(fileName) + " nicht schreiben";
}

}  // namespace qw

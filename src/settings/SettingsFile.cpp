#include "settings/SettingsFile.h"

#include <array>
#include <string>

#include "platform/Cp850.h"
#include "platform/File.h"
#include "settings/SettingsTable.h"
#include "support/DateTime.h"
#include "support/Numbers.h"
#include "support/Text.h"

namespace qw {
namespace {

constexpr char kEndOfFile = 0x1A;
constexpr std::string_view kLineEnd = "\r\n";

const SettingRow* FindRow(const ShortText& upperKey) {
  // The table's keys upper-cased the same way, once.
  static const std::array<ShortText, kSettingCount> upperKeys = [] {
    std::array<ShortText, kSettingCount> keys;
    for (std::size_t i = 0; i < kSettingCount; ++i) keys[i] = UpperText(ShortText(SettingsTable[i].key));
    return keys;
  }();
  for (std::size_t i = 0; i < kSettingCount; ++i)
    if (upperKeys[i] == upperKey) return &SettingsTable[i];
  return nullptr;
}

void SetValue(const SettingRow& row, const ShortText& value, Settings& settings) {
  switch (row.type) {
    case SettingType::Text: settings.*row.text = value; break;
    case SettingType::Boolean: settings.*row.boolean = UpperText(Trim(value)) == "TRUE"; break;
    case SettingType::Byte: {
      // A number outside 0..255, also one too large for any number type, cannot be a
      // colour or a mode: the setting keeps its value (wrapping 300 to 44, or reading an
      // overflow as 0, would silently give a strange colour or black on black). Text that
      // is no number at all still gives 0.
      std::int32_t number = 0;
      switch (ReadLong(UpperText(Trim(value)), number)) {
        case NumberText::Number:
          if (number >= 0 && number <= 255) settings.*row.byte = static_cast<std::uint8_t>(number);
          break;
        case NumberText::NotANumber: settings.*row.byte = 0; break;
        case NumberText::TooLarge: break;
      }
      break;
    }
    case SettingType::Number: {
      // Counts and rates: a number from 0 up; anything else keeps the value.
      std::int32_t number = 0;
      if (ReadLong(UpperText(Trim(value)), number) == NumberText::Number && number >= 0)
        settings.*row.number = static_cast<std::uint32_t>(number);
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
    case SettingType::Number: return ShortText(std::to_string(settings.*row.number));
  }
  return {};
}

SettingsLoad Refused(const char* fileName, OsCode code, Syscalls& calls) {
  switch (KindOf(fileName, calls)) {
    case EntryKind::None: return {SettingsFileState::Missing, code};
    case EntryKind::File: return {SettingsFileState::Unreadable, code};
    case EntryKind::DanglingLink: return {SettingsFileState::DanglingLink, code};
    case EntryKind::Directory:
    case EntryKind::Other: break;
  }
  return {SettingsFileState::NotAFile, code};
}

}  // namespace

void ApplySettingsText(std::string_view bytes, Settings& settings) {
  ShortText line;  // bytes beyond 255 in a line are dropped by ShortText
  for (char c : bytes) {
    if (c == kEndOfFile) break;
    if (c == '\r' || c == '\n') {
      ApplyLine(line, settings);
      line.Clear();
    } else {
      line.Append(c);
    }
  }
  ApplyLine(line, settings);
}

SettingsLoad LoadSettings(const char* fileName, Settings& settings, Syscalls& calls) {
  File file(calls);
  if (const OsCode code = file.OpenReadRegular(fileName); code != kNoError) return Refused(fileName, code, calls);
  // One byte more than the limit tells a file that is too large.
  std::string bytes(kSettingsFileLimit + 1, '\0');
  std::size_t got = 0;
  if (const OsCode code = file.Read(bytes.data(), bytes.size(), got); code != kNoError)
    return {SettingsFileState::Unreadable, code};
  if (got > kSettingsFileLimit) return {SettingsFileState::TooLarge, kNoError};
  bytes.resize(got);
  ApplySettingsText(bytes, settings);
  return {SettingsFileState::Loaded, kNoError};
}

std::string SettingsText(const char* fileName, const ShortText& headerText, const Settings& settings,
                         const LocalTime& now) {
  std::string text;
  // Pieces are appended one after the other, so a line may exceed 255 bytes.
  const auto line = [&text](std::initializer_list<std::string_view> pieces) {
    for (std::string_view piece : pieces) text += piece;
    text += kLineEnd;
  };
  line({";-) ", fileName, " - Automatisch erzeugt am ", DateText(now).View(), " ", ClockText(0, now).View()});
  line({";   ", headerText.View()});
  for (const SettingRow& row : SettingsTable) line({row.key, "=", ValueText(row, settings).View()});
  return text;
}

SaveSettingsResult SaveSettings(const char* fileName, const ShortText& headerText, const Settings& settings,
                                const LocalTime& now, Syscalls& calls) {
  // Written beside the old file and renamed over it once complete, so that a crash or a
  // full disk never leaves half a settings file.
  const std::string text = SettingsText(fileName, headerText, settings, now);
  return WriteWholeFile(fileName, text.data(), text.size(), calls) == kNoError ? SaveSettingsResult::Saved
                                                                               : SaveSettingsResult::CannotWrite;
}

SaveSettingsResult SaveSettings(const char* fileName, const ShortText& headerText, const Settings& settings) {
  return SaveSettings(fileName, headerText, settings, NowLocal());
}

ShortText CannotWriteSettingsMessage(const char* fileName) {
  return ShortText("Kann ") + std::string_view(fileName) + " nicht schreiben";
}

ShortText CannotReadSettingsMessage(const char* fileName, const SettingsLoad& load) {
  ShortText message = ShortText("Kann ") + std::string_view(fileName) + " nicht lesen: ";
  switch (load.state) {
    case SettingsFileState::NotAFile: message += "keine gewöhnliche Datei"_cp; break;
    case SettingsFileState::DanglingLink: message += "Verweis ins Leere"; break;
    case SettingsFileState::TooLarge: message += "größer als 64 KB"_cp; break;
    case SettingsFileState::Unreadable:
    case SettingsFileState::Loaded:
    case SettingsFileState::Missing:
      message += load.code == kErrorAccessDenied ? ShortText("Zugriff verweigert (") : ShortText("Fehler (");
      message += WordToText(load.code);
      message += ")";
      break;
  }
  return message;
}

ShortText SettingsKeptMessage(const char* fileName) {
  return ShortText(" Es gelten die Voreinstellungen; ") + std::string_view(fileName) + " bleibt unverändert"_cp;
}

}  // namespace qw

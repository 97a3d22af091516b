#pragma once
// The settings table: one row per setting, in the order of the lines of the settings
// file. The reader and the writer of the file walk it; it is the only description of the
// settings besides the struct itself.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "settings/Settings.h"
#include "support/ShortText.h"

namespace qw {

enum class SettingType : std::uint8_t { Boolean = 0, Byte = 1, Text = 2, Number = 3 };

// One setting: its key in the file, its type, and the member of Settings it reads and
// writes. The constructor takes the member and derives the type from it, so a row cannot
// name a member of another type; only the pointer of that type is set.
struct SettingRow {
  constexpr SettingRow(std::string_view rowKey, bool Settings::*member)
      : key(rowKey), type(SettingType::Boolean), boolean(member) {}
  constexpr SettingRow(std::string_view rowKey, std::uint8_t Settings::*member)
      : key(rowKey), type(SettingType::Byte), byte(member) {}
  constexpr SettingRow(std::string_view rowKey, ShortText Settings::*member)
      : key(rowKey), type(SettingType::Text), text(member) {}
  constexpr SettingRow(std::string_view rowKey, std::uint32_t Settings::*member)
      : key(rowKey), type(SettingType::Number), number(member) {}

  std::string_view key;  // at most 40 characters
  SettingType type;
  bool Settings::*boolean = nullptr;
  std::uint8_t Settings::*byte = nullptr;
  ShortText Settings::*text = nullptr;
  std::uint32_t Settings::*number = nullptr;
};

inline constexpr std::size_t kSettingCount = 57;

extern const std::array<SettingRow, kSettingCount> SettingsTable;

// The defaults of the colour settings (the rows whose key begins with "Farbe_"), in
// table order.
std::vector<std::uint8_t> DefaultColours();

}  // namespace qw

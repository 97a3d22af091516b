// Arbitrary settings files: whatever the reader takes from them, writing it and reading
// the written file back gives the same settings, and writing those gives the same bytes
// (load, save, load identical).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Clock.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsTable.h"

namespace {

bool Same(const qw::Settings& a, const qw::Settings& b) {
  for (const qw::SettingRow& row : qw::SettingsTable) {
    switch (row.type) {
      case qw::SettingType::Boolean:
        if (a.*row.boolean != b.*row.boolean) return false;
        break;
      case qw::SettingType::Byte:
        if (a.*row.byte != b.*row.byte) return false;
        break;
      case qw::SettingType::Text:
        if ((a.*row.text).View() != (b.*row.text).View()) return false;
        break;
      case qw::SettingType::Number:
        if (a.*row.number != b.*row.number) return false;
        break;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const qw::LocalTime when{2026, 12, 21, 9, 5, 7};
  qw::Settings loaded;
  qw::ApplySettingsText(std::string_view(reinterpret_cast<const char*>(data), size), loaded);
  const std::string saved = qw::SettingsText(qw::kSettingsFileName, "Quelwick 25.7.96", loaded, when);
  qw::Settings reloaded;
  qw::ApplySettingsText(saved, reloaded);
  if (!Same(loaded, reloaded)) __builtin_trap();
  if (qw::SettingsText(qw::kSettingsFileName, "Quelwick 25.7.96", reloaded, when) != saved) __builtin_trap();
  return 0;
}

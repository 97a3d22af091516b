#pragma once
// The settings file ("Moni.Ini"): read once at start, written once at the end, both driven
// by SettingsTable. Lines are "key=value" with CR LF, CP850 bytes as they are, and two
// comment lines on top.

#include "platform/Clock.h"
#include "settings/Settings.h"
#include "support/ShortText.h"

namespace qw {

inline constexpr const char* kSettingsFileName = "Moni.Ini";

// Reads the file into `settings`. A file that cannot be opened changes nothing (false);
// keys the file lacks keep their values, unknown keys are ignored, the last line of a key wins.
bool LoadSettings(const char* fileName, Settings& settings);

enum class SaveSettingsResult {
  Saved,
  CannotCreate,  // the file could not be created; the old file is untouched
  CannotWrite,   // writing failed (disk full ...); the old file is untouched
};

// Writes every setting, with the header comment stamped with `now`. The new file replaces
// the old one only once it is complete on disk. Anything but Saved is reported to the user
// with CannotWriteSettingsMessage.
SaveSettingsResult SaveSettings(const char* fileName, const ShortText& headerText, const Settings& settings,
                                const LocalTime& now);
SaveSettingsResult SaveSettings(const char* fileName, const ShortText& headerText, const Settings& settings);

// "Kann " + file name + " nicht schreiben".
ShortText CannotWriteSettingsMessage(const char* fileName);

}  // namespace qw

#pragma once
// The settings file ("Moni.Ini"): read once at start, written once at the end, both driven
// by SettingsTable. Lines are "key=value" with CR LF, CP850 bytes as they are, and two
// comment lines on top. Both go through the system-call seam, so a test can make any
// step fail.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/Clock.h"
#include "platform/OsCodes.h"
#include "platform/Syscalls.h"
#include "settings/Settings.h"
#include "support/ShortText.h"

namespace qw {

inline constexpr const char* kSettingsFileName = "Moni.Ini";
// A settings file is a few KB (a line of at most 255 bytes a setting, and comments); a larger one
// is not read at all, so that a name that leads to an endless stream cannot hold the start.
inline constexpr std::size_t kSettingsFileLimit = 64 * 1024;

// What LoadSettings found under the name.
enum class SettingsFileState {
  Loaded,        // read
  Missing,       // no such name: the defaults hold, without a word
  Unreadable,    // an ordinary file that could not be opened or read (`code` says why)
  NotAFile,      // a directory, FIFO, device or socket
  DanglingLink,  // a symbolic link that leads nowhere
  TooLarge,      // more than kSettingsFileLimit bytes
};

struct SettingsLoad {
  SettingsFileState state = SettingsFileState::Missing;
  OsCode code = kNoError;
  // A file that exists but was not read keeps the user's settings: it is never
  // overwritten with the defaults.
  bool MayBeSaved() const { return state == SettingsFileState::Loaded || state == SettingsFileState::Missing; }
};

// Reads the file into `settings`. Only an ordinary file is read; anything else changes
// nothing. Keys the file lacks keep their values, unknown keys are ignored, the last line
// of a key wins.
SettingsLoad LoadSettings(const char* fileName, Settings& settings, Syscalls& calls = SystemCalls());

// The reader's part after the file: applies the bytes of a whole settings file (up to a
// byte 0x1A) to `settings`.
void ApplySettingsText(std::string_view bytes, Settings& settings);

// The bytes SaveSettings writes: the header comment stamped with `now`, then every setting.
std::string SettingsText(const char* fileName, const ShortText& headerText, const Settings& settings,
                         const LocalTime& now);

enum class SaveSettingsResult {
  Saved,
  CannotWrite,  // the new file could not be made or written (disk full ...); the old file is untouched
};

// Writes every setting, with the header comment stamped with `now`, through WriteWholeFile:
// the new file (name + ".$NW") replaces the old one only once it is complete on disk. Anything but Saved is reported to
// the user with CannotWriteSettingsMessage.
SaveSettingsResult SaveSettings(const char* fileName, const ShortText& headerText, const Settings& settings,
                                const LocalTime& now, Syscalls& calls = SystemCalls());
SaveSettingsResult SaveSettings(const char* fileName, const ShortText& headerText, const Settings& settings);

// "Kann " + file name + " nicht schreiben".
ShortText CannotWriteSettingsMessage(const char* fileName);
// The warning for a file that exists but was not read: the name and the reason.
ShortText CannotReadSettingsMessage(const char* fileName, const SettingsLoad& load);
// What follows from it: the defaults hold, and the file is left as it is.
ShortText SettingsKeptMessage(const char* fileName);

}  // namespace qw

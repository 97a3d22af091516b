#pragma once
// The station service's configuration file (TOML, /etc/quelwick/quelwick.conf by default):
// the sources, the outputs and the working directory of an unattended monitor. Every key
// stands for one command-line option, so that a configuration and a command line are one
// thing in two spellings: the file is turned into the arguments it means, which then go
// through the same option parser as the command line's (its messages name the file and
// the line). An unknown key, a value of the wrong type or a file that does not parse stops
// the start with the line and the reason; nothing is ignored.

#include <string>
#include <string_view>
#include <vector>

#include "monitor/SourceArguments.h"

namespace qw {

inline constexpr std::string_view kServiceConfigPath = "/etc/quelwick/quelwick.conf";

struct ServiceConfig {
  // The directory the service works in (archive, spy files, store, Moni.Ini); empty: the
  // current directory.
  std::string workingDirectory;
  // The command-line arguments the file stands for, in the file's order, and the line of
  // the key each came from.
  std::vector<std::string> arguments;
  std::vector<int> lines;
};

// What a configuration key means: the option it stands for and what its value must be.
enum class ConfigValue {
  Text,       // a string: the option and the string
  Texts,      // a string or an array of strings: the option once for each
  Number,     // a number of 0 or more: the option and the number
  Switch,     // true or false: `option` when true, `offOption` when false
  Directory,  // a string: the working directory (no option)
};

struct ConfigKey {
  std::string_view section;  // empty: the top level
  std::string_view key;
  ConfigValue value;
  std::string_view option;
  std::string_view offOption;
};

// Every key the file may hold (quelwick.conf(5) documents each).
const std::vector<ConfigKey>& ServiceConfigKeys();

// Reads the configuration file at `path`; false with "FILE:LINE: reason" in `error` when
// it cannot be read or holds anything that is not a key of ServiceConfigKeys() with a
// value of its kind.
bool LoadServiceConfig(const std::string& path, ServiceConfig& config, std::string& error);
// The same for the file's text (`path` names it in the messages).
bool ParseServiceConfig(std::string_view text, const std::string& path, ServiceConfig& config, std::string& error);

// Takes the arguments `config` stands for into `into`, through the command line's option
// parser; false with "FILE:LINE: reason" in `error` for the first it refuses.
bool TakeConfigArguments(const ServiceConfig& config, const std::string& path, SourceArguments& into,
                         std::string& error);

}  // namespace qw

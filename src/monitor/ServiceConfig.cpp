#include "monitor/ServiceConfig.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

// toml++ as a header-only library in this one file, with parse errors as results rather
// than exceptions: nothing throws out of it.
#define TOML_HEADER_ONLY 1
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

namespace qw {
namespace {

// Larger files are no configuration (and are not read whole into memory).
constexpr std::streamsize kMaxConfigBytes = 1 << 20;

std::string At(const std::string& path, const toml::source_region& where) {
  return path + ":" + std::to_string(where.begin.line) + ": ";
}

const ConfigKey* FindKey(std::string_view section, std::string_view key) {
  for (const ConfigKey& entry : ServiceConfigKeys())
    if (entry.section == section && entry.key == key) return &entry;
  return nullptr;
}

std::string KeyName(std::string_view section, std::string_view key) {
  return section.empty() ? std::string(key) : std::string(section) + "." + std::string(key);
}

void Add(ServiceConfig& config, std::string_view argument, const toml::source_region& where) {
  config.arguments.emplace_back(argument);
  config.lines.push_back(static_cast<int>(where.begin.line));
}

// The number as the command line writes it: whole numbers without a fraction.
std::string NumberText(double number) {
  if (number == std::floor(number) && number < 1e15) return std::to_string(static_cast<long long>(number));
  std::ostringstream text;
  text << number;
  return text.str();
}

bool TakeValue(const ConfigKey& entry, const toml::node& node, const std::string& path, ServiceConfig& config,
               std::string& error) {
  const std::string name = KeyName(entry.section, entry.key);
  const toml::source_region& where = node.source();
  switch (entry.value) {
    case ConfigValue::kText:
    case ConfigValue::kDirectory: {
      const std::optional<std::string> text = node.value<std::string>();
      if (!text || text->empty()) {
        error = At(path, where) + name + " must be a non-empty string";
        return false;
      }
      if (entry.value == ConfigValue::kDirectory) {
        config.workingDirectory = *text;
      } else {
        Add(config, entry.option, where);
        Add(config, *text, where);
      }
      return true;
    }
    case ConfigValue::kTexts: {
      if (node.is_string())
        return TakeValue({entry.section, entry.key, ConfigValue::kText, entry.option, {}}, node, path, config, error);
      const toml::array* list = node.as_array();
      if (list == nullptr || list->empty()) {
        error = At(path, where) + name + " must be a string or a non-empty array of strings";
        return false;
      }
      for (const toml::node& item : *list)
        if (!TakeValue({entry.section, entry.key, ConfigValue::kText, entry.option, {}}, item, path, config, error))
          return false;
      return true;
    }
    case ConfigValue::kNumber: {
      const std::optional<double> number = node.value<double>();
      if (!number || !(*number >= 0) || !std::isfinite(*number)) {
        error = At(path, where) + name + " must be a number of 0 or more";
        return false;
      }
      Add(config, entry.option, where);
      Add(config, NumberText(*number), where);
      return true;
    }
    case ConfigValue::kSwitch: {
      const std::optional<bool> on = node.value_exact<bool>();
      if (!on) {
        error = At(path, where) + name + " must be true or false";
        return false;
      }
      const std::string_view option = *on ? entry.option : entry.offOption;
      if (!option.empty()) Add(config, option, where);
      return true;
    }
  }
  return true;
}

bool TakeTable(const toml::table& table, std::string_view section, const std::string& path, ServiceConfig& config,
               std::string& error) {
  for (auto&& [key, node] : table) {
    if (section.empty() && node.is_table()) {
      bool known = false;
      for (const ConfigKey& entry : ServiceConfigKeys()) known = known || entry.section == key.str();
      if (!known) {
        error = At(path, key.source()) + "unknown section [" + std::string(key.str()) + "]";
        return false;
      }
      if (!TakeTable(*node.as_table(), key.str(), path, config, error)) return false;
      continue;
    }
    const ConfigKey* entry = FindKey(section, key.str());
    if (entry == nullptr) {
      error = At(path, key.source()) + "unknown key " + KeyName(section, key.str());
      return false;
    }
    if (!TakeValue(*entry, node, path, config, error)) return false;
  }
  return true;
}

}  // namespace

const std::vector<ConfigKey>& ServiceConfigKeys() {
  static const std::vector<ConfigKey> keys = {
      {"", "working_directory", ConfigValue::kDirectory, {}, {}},
      {"sources", "source", ConfigValue::kTexts, "--source", {}},
      {"sources", "rate", ConfigValue::kNumber, "--rate", {}},
      {"sources", "loop", ConfigValue::kSwitch, "--loop", "--once"},
      {"sources", "pcap_out", ConfigValue::kText, "--pcap-out", {}},
      {"output", "name", ConfigValue::kText, "--name", {}},
      {"output", "json", ConfigValue::kText, "--json-out", {}},
      {"output", "json_rotate", ConfigValue::kText, "--json-rotate", {}},
      {"output", "mqtt", ConfigValue::kText, "--mqtt-out", {}},
      {"output", "mqtt_login", ConfigValue::kText, "--mqtt-login", {}},
      {"store", "db", ConfigValue::kText, "--db", {}},
  };
  return keys;
}

bool ParseServiceConfig(std::string_view text, const std::string& path, ServiceConfig& config, std::string& error) {
  config = ServiceConfig{};
  toml::parse_result parsed = toml::parse(text, path);
  if (!parsed) {
    const toml::parse_error& failure = parsed.error();
    error = At(path, failure.source()) + std::string(failure.description());
    return false;
  }
  if (!TakeTable(parsed.table(), {}, path, config, error)) return false;
  // The tables come in the order of their keys: the arguments are put back in the file's.
  std::vector<std::size_t> order(config.arguments.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&config](std::size_t a, std::size_t b) { return config.lines[a] < config.lines[b]; });
  ServiceConfig sorted;
  sorted.workingDirectory = config.workingDirectory;
  for (std::size_t i : order) {
    sorted.arguments.push_back(std::move(config.arguments[i]));
    sorted.lines.push_back(config.lines[i]);
  }
  config = std::move(sorted);
  return true;
}

bool TakeConfigArguments(const ServiceConfig& config, const std::string& path, SourceArguments& into,
                         std::string& error) {
  std::vector<std::string> words = config.arguments;
  words.insert(words.begin(), "quelwick");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  ArgumentList args(static_cast<int>(argv.size()), argv.data());
  while (args.Next()) {
    const auto at = static_cast<std::size_t>(args.Index() - 1);  // its index in config.arguments
    const std::string where = path + ":" + std::to_string(config.lines[at]) + ": ";
    if (args.Current() == "--once") {
      into.options.loop = false;
      into.loopGiven = true;
      continue;
    }
    const SourceOption taken = TakeSourceOption(args, into, error);
    if (taken == SourceOption::kBad) {
      error = where + error;
      return false;
    }
    if (taken == SourceOption::kNotSourceOption) {
      error = where + "no option " + std::string(args.Current());
      return false;
    }
  }
  return true;
}

bool LoadServiceConfig(const std::string& path, ServiceConfig& config, std::string& error) {
  std::error_code failed;
  if (!std::filesystem::is_regular_file(path, failed)) {
    error = std::filesystem::exists(path, failed) ? path + " is not a file" : "cannot read the configuration " + path;
    return false;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot read the configuration " + path;
    return false;
  }
  std::string text(static_cast<std::size_t>(kMaxConfigBytes) + 1, '\0');
  file.read(text.data(), kMaxConfigBytes + 1);
  if (file.bad()) {
    error = "cannot read the configuration " + path;
    return false;
  }
  text.resize(static_cast<std::size_t>(file.gcount()));
  if (file.gcount() > kMaxConfigBytes) {
    error = path + ": larger than 1 MB, no configuration";
    return false;
  }
  return ParseServiceConfig(text, path, config, error);
}

}  // namespace qw

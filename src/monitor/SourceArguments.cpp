#include "monitor/SourceArguments.h"

#include <algorithm>

#include "output/JsonLinesOutput.h"

#include <cstdlib>

namespace qw {

bool ArgumentList::Next() {
  if (at_ + 1 >= argc_) return false;
  ++at_;
  return true;
}

bool ArgumentList::Value(std::string_view& value, std::string& error) {
  if (at_ + 1 >= argc_) {
    error = std::string(Current()) + " needs a value";
    return false;
  }
  value = argv_[++at_];
  return true;
}

namespace {

constexpr std::size_t kMaxNameLength = 16;
constexpr unsigned kMaxPorts = 16;

bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
}

}  // namespace

SourceChoice ParseSourceChoice(std::string_view value) {
  SourceChoice choice;
  if (const std::size_t equals = value.rfind('='); equals != std::string_view::npos) {
    const std::string_view name = value.substr(equals + 1);
    if (!name.empty() && name.size() <= kMaxNameLength && std::all_of(name.begin(), name.end(), IsNameCharacter)) {
      choice.name = name;
      value = value.substr(0, equals);
    }
  }
  if (const std::size_t at = value.rfind('@'); at != std::string_view::npos) {
    const std::string_view digits = value.substr(at + 1);
    unsigned ports = 0;
    const bool number = !digits.empty() && digits.size() <= 2 &&
                        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (number) {
      for (const char c : digits) ports = ports * 10 + static_cast<unsigned>(c - '0');
      if (ports >= 1 && ports <= kMaxPorts) {
        choice.ports = static_cast<std::uint8_t>(ports);
        value = value.substr(0, at);
      }
    }
  }
  choice.form = value;
  return choice;
}

SourceOption TakeSourceOption(ArgumentList& args, SourceArguments& into, std::string& error) {
  const std::string_view arg = args.Current();
  if (arg == "--loop") {
    into.options.loop = true;
    into.loopGiven = true;
    return SourceOption::kTaken;
  }
  if (arg != "--source" && arg != "--rate" && arg != "--pcap-out" && arg != "--json-out" && arg != "--mqtt-out" &&
      arg != "--mqtt-login" && arg != "--name" && arg != "--json-rotate" && arg != "--db")
    return SourceOption::kNotSourceOption;
  std::string_view value;
  if (!args.Value(value, error)) return SourceOption::kBad;
  if (arg == "--source") {
    if (into.sources.empty()) into.source = value;
    into.sources.push_back(ParseSourceChoice(value));
  } else if (arg == "--pcap-out") {
    into.pcapOut = value;
  } else if (arg == "--json-out") {
    into.jsonOut = value;
  } else if (arg == "--json-rotate") {
    JsonRotation rotation;
    if (!ParseJsonRotation(value, rotation)) {
      error = "--json-rotate takes daily or a size (100M, 2G, ...), not '" + std::string(value) + "'";
      return SourceOption::kBad;
    }
    into.jsonRotate = rotation;
  } else if (arg == "--mqtt-out") {
    into.mqttOut = value;
  } else if (arg == "--db") {
    if (value.empty()) {
      error = "--db needs a database (an SQLite file or postgresql://HOST[:PORT]/NAME)";
      return SourceOption::kBad;
    }
    into.db = value;
  } else if (arg == "--mqtt-login") {
    into.options.mqttLogin = value;
  } else if (arg == "--name") {
    if (value.empty()) {
      error = "--name needs a name";
      return SourceOption::kBad;
    }
    into.name = value;
  } else {
    const std::string text(value);
    char* end = nullptr;
    const double rate = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !(rate >= 0)) {
      error = "bad rate '" + text + "'";
      return SourceOption::kBad;
    }
    into.options.framesPerSecond = rate;
    into.rateGiven = true;
  }
  return SourceOption::kTaken;
}

}  // namespace qw

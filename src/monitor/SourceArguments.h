#pragma once
// The command-line options for the frame source that quelwick and quelwick-feed share:
// --source SPEC, --rate N (frames per second, a number of 0 or more), --loop,
// --pcap-out FILE, and the machine-readable output: --json-out FILE|-, --mqtt-out URL,
// --mqtt-login FILE, --name NAME, the store --db STORE; and the walk over the arguments that both mains'
// option loops use.
// Messages are for the user, without the program's name (the main puts it in front).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/SourceSpec.h"
#include "output/JsonLinesOutput.h"

namespace qw {

// One --source FORM[@PORTS][=NAME]: the source's form (SourceSpec.h), the number of its
// radio ports when several sources are given (1 to 16, default 1; SourcePorts.h), and the
// name of its ports (letters, digits, '-', '_', '.'; at most 16; empty: none).
struct SourceChoice {
  std::string form;
  std::uint8_t ports = 1;
  std::string name;
};

// Takes "FORM[@PORTS][=NAME]" apart. What follows the last '=' is a name only when it is
// one (a file name with '=' in it stays whole), and "@PORTS" only digits.
SourceChoice ParseSourceChoice(std::string_view value);

struct SourceArguments {
  std::vector<SourceChoice> sources;  // every --source, in order
  std::string source;                 // the first --source as given; empty when none was
  std::string pcapOut;                // the --pcap-out file; empty when none was given
  std::string jsonOut;                // the --json-out file, "-" for stdout; empty when none was given
  JsonRotation jsonRotate;            // --json-rotate daily|SIZE
  std::string mqttOut;                // the --mqtt-out URL; empty when none was given
  std::string name;                   // --name: the receiver's name in the objects; empty: the host name
  std::string db;  // --db: the store (an SQLite file or a PostgreSQL address); empty: the Store setting
  SourceOptions options;
  bool rateGiven = false;
  bool loopGiven = false;
};

// The arguments after the program's name, one at a time.
class ArgumentList {
 public:
  ArgumentList(int argc, char** argv) : argc_(argc), argv_(argv) {}
  // Moves to the next argument; false after the last.
  bool Next();
  // The argument moved to.
  std::string_view Current() const { return argv_[at_]; }
  // Its index (1 for the first after the program's name).
  int Index() const { return at_; }
  // Takes the argument after the current option as its value; false with "OPTION needs
  // a value" in `error` when there is none.
  bool Value(std::string_view& value, std::string& error);

 private:
  int argc_;
  char** argv_;
  int at_ = 0;
};

enum class SourceOption { kTaken, kNotSourceOption, kBad };

// When the current argument is one of the source options, takes it (and its value) into
// `into`; kBad with the message in `error` when its value is missing or wrong.
SourceOption TakeSourceOption(ArgumentList& args, SourceArguments& into, std::string& error);

}  // namespace qw

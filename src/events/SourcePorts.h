#pragma once
// SourcePorts: the monitor's sources as ports. Each --source is a range of the monitor's
// port numbers: the first begins at port 1, each next one after the range before it. A
// source with one radio port takes one number; a source with several (a KISS TNC with
// two channels, an AGW server with two radio ports) keeps its own port numbers inside
// its range (its port p is the range's p-th number) and takes as many numbers as it is
// given (FORM@N); the last source's range is open. A frame of a radio port beyond its
// source's range counts as the range's last port. A source may be named (FORM=NAME): the
// name goes with every port of its range.
//
// One source without a name is the monitor of old: its ports keep their numbers and get
// no name.
//
// Whether a source is a file (a capture, a replay, the demo: a full consumer queue holds
// it back) or live (a TNC, never held) is kept here too.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/ShortText.h"

namespace qw {

class SourcePorts {
 public:
  struct Source {
    std::uint8_t first = 1;  // its first port number
    std::uint8_t count = 0;  // port numbers in its range; 0: open (the last source)
    ShortText name;          // the name of its ports (CP850); empty: none
    bool live = false;
  };

  // Adds the next source with `ports` radio ports (at least 1); the last one added has an
  // open range.
  void Add(std::string_view name, std::uint8_t ports, bool live);
  std::size_t Size() const { return sources_.size(); }
  const Source& At(std::size_t index) const { return sources_[index]; }

  // The monitor's port for port `port` (1 and up) of source `index`; an unknown source
  // keeps the port as it is.
  std::uint8_t PortOf(std::size_t index, std::uint8_t port) const {
    if (index >= sources_.size()) return port;
    const Source& source = sources_[index];
    unsigned number = source.first + (port > 0 ? port - 1u : 0u);
    if (source.count > 0 && number >= source.first + source.count) number = source.first + source.count - 1u;
    return static_cast<std::uint8_t>(number > 255 ? 255 : number);
  }
  // The name of source `index`'s ports (empty: none, or an unknown source).
  std::string_view NameOf(std::size_t index) const {
    return index < sources_.size() ? sources_[index].name.View() : std::string_view();
  }
  // True when source `index` is live; an unknown source counts as live (never held back).
  bool Live(std::size_t index) const { return index >= sources_.size() || sources_[index].live; }

 private:
  std::vector<Source> sources_;
  std::vector<std::uint8_t> ranges_;
};

}  // namespace qw

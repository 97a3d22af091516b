#pragma once
// The NODES routing broadcast of NET/ROM decoded into NodesBroadcast: the sending node's
// alias, then its routing table; and its display, two entries a line.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "decode/DecodeContext.h"
#include "decode/NetRomAddress.h"
#include "support/ByteView.h"

namespace qw {

struct NodesEntry {
  NetRomCall destination;
  std::array<char, 6> alias{};  // as sent, blank-padded
  NetRomCall neighbour;         // the best neighbour towards the destination
  std::uint8_t quality = 0;

  std::string_view Alias() const { return std::string_view(alias.data(), alias.size()); }
};

struct NodesBroadcast {
  // Whole entries only: room for far more than a frame's 500 information bytes hold (23).
  static constexpr std::size_t kMaxEntries = 48;

  ByteView alias;  // what arrived of the six alias characters
  bool aliasComplete = false;
  std::array<NodesEntry, kMaxEntries> entries{};
  std::size_t count = 0;
};

// `data` starts at the sender's alias (after the 0xFF signature): six alias characters,
// then entries of 21 bytes (destination address, destination alias, best neighbour's
// address, quality).
NodesBroadcast DecodeNodes(ByteView data);

// Shows the alias line, then the entries. An alias cut short shows the characters there
// are and the missing-field mark. After an odd last entry the line is left open for the
// caller to end.
void ShowNodes(DecodeContext& ctx, const NodesBroadcast& nodes);
void ShowNodes(DecodeContext& ctx, ByteView data);

}  // namespace qw

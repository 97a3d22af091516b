// Bytes a terminal may send for keys through the key decoder, with pauses anywhere
// (the reader's Esc timeout): escape sequences of every shape, cut or unknown, UTF-8
// characters whole, cut or overlong, stray bytes. Input: pairs of a control byte (its
// low bit: nothing more arrived before this byte) and the byte.
//
// What comes out is key bytes the monitor reads: an extended key is kExtended followed
// by a scan code, never a kExtended at the end; after a pause nothing is left waiting.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/KeyCodes.h"
#include "platform/KeyDecoder.h"

namespace {

// Every kExtended of `keys` is followed by its scan code.
void CheckKeys(const std::string& keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (static_cast<std::uint8_t>(keys[i]) != qw::key::kExtended) continue;
    if (i + 1 == keys.size()) __builtin_trap();
    ++i;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qw::fuzz::Input input(data, size);
  qw::KeyDecoder decoder;
  std::string keys;
  while (!input.Empty()) {
    const std::uint8_t control = input.Byte();
    if (control & 1) {
      decoder.Expire(keys);
      if (decoder.Waiting()) __builtin_trap();
      CheckKeys(keys);
    }
    const std::size_t before = keys.size();
    decoder.Feed(input.Byte(), keys);
    // One byte completes at most one sequence or character, or an Esc and what follows.
    if (keys.size() - before > 8) __builtin_trap();
  }
  decoder.Expire(keys);
  if (decoder.Waiting()) __builtin_trap();
  CheckKeys(keys);
  return 0;
}

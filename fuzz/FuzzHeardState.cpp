// HEARD.DAT as a killed run, another version or a hostile hand may have left it: loaded
// as at the start; a file that loads is saved again, and what is saved loads again and
// saves to the same bytes (what the program writes it can read); the heard list's index
// is made of what was loaded, as at the end of a run (its times, positions and texts
// formatted).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "aprs/Maidenhead.h"
#include "heard/ChannelLoad.h"
#include "heard/HeardIndex.h"
#include "heard/HeardList.h"
#include "heard/HeardStateFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = qw::fuzz::Chars(qw::ByteView(data, size));
  qw::HeardList list(1000);
  qw::ChannelLoad load;
  if (!qw::LoadHeardState(text, list, load)) {
    if (list.Size() != 0) __builtin_trap();  // nothing is taken from a damaged file
    return 0;
  }
  const std::string saved = qw::SaveHeardState(list, load);
  qw::HeardList again(1000);
  qw::ChannelLoad againLoad;
  if (!qw::LoadHeardState(saved, again, againLoad)) __builtin_trap();
  if (qw::SaveHeardState(again, againLoad) != saved) __builtin_trap();
  const auto now = std::chrono::system_clock::now();
  const std::optional<qw::GeoPoint> home = qw::LocatorCentre("JO54AB");
  const std::string html = qw::HeardHtml(list, load, home, now);
  const std::string plain = qw::HeardText(list, load, std::nullopt, now);
  if (html.empty() || plain.empty()) __builtin_trap();
  return 0;
}

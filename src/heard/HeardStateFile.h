#pragma once
// The heard list and the channel load as saved between runs ("HEARD.DAT" in the
// working directory). A text file, one record a line, fields separated by tabs:
//
//   QUELWICK-HEARD 1
//   S call port first last frames bytes i s u ui direct repeated pids lat lon symbol via device
//   M minute frames bytes airtime
//
// S: a station, most recently heard first. first and last are milliseconds since
// 1970 (UTC); pids the 256 bits of the PIDs seen as 64 hex digits, PID 0 first; lat and
// lon signed decimal degrees, empty when unknown; symbol the table and code bytes as
// four hex digits (0000: none). M: one minute of the channel load (minutes since
// 1970, UTC; airtime in ms). Tabs, CR and LF inside a text become blanks.

#include <string>
#include <string_view>
#include <vector>

#include "heard/ChannelLoad.h"
#include "heard/HeardList.h"

namespace qw {

inline constexpr std::string_view kHeardStateFile = "HEARD.DAT";

std::string SaveHeardState(const HeardList& list, const ChannelLoad& load);
// Fills `list` and `load` from a saved state. False when the text is not such a file
// or a line of it is damaged: nothing is then taken.
bool LoadHeardState(std::string_view text, HeardList& list, ChannelLoad& load);

// Reads a saved state piece by piece, so that a file of any size is read without being
// held whole: each station goes into the list as its line comes, the minutes of the
// load (at most a day's) into the load once the file has proved sound. When it proves
// damaged, the stations taken so far are the caller's to drop.
class HeardStateLoader {
 public:
  HeardStateLoader(HeardList& list, ChannelLoad& load) : list_(list), load_(load) {}
  // The next bytes of the file; false once it has proved damaged.
  bool Take(std::string_view bytes);
  // At the end of the file: true when it was a whole, sound state.
  bool Finish();

 private:
  bool Line(std::string_view line);

  HeardList& list_;
  ChannelLoad& load_;
  std::string partial_;  // a line that the bytes so far did not end
  std::vector<LoadMinute> minutes_;
  bool first_ = true;
  bool damaged_ = false;
};

}  // namespace qw
